/*
 * Writes one reading as JSON members in a fixed order. The status decides how much is told: an
 * unreadable file gets nulls for its size, hash and facts, and a file refused for its header gets
 * a null ending. Members without a value are written as null rather than left out, except the
 * path.
 */
#include "info_json.h"

#include "pic_format.h"

namespace rorar::host {

namespace {

// The counts, the bounds and the ending; a file refused for its header was
// not read, and has no ending.
void AddFacts(JsonObject *j, const PictureFacts &f, bool refused) {
  auto count = [](uint64_t n) { return static_cast<long long>(n); };
  j->raw("counts", JsonObject()
                       .num("lines", count(f.lines))
                       .num("polygons", count(f.polygons))
                       .num("texts", count(f.texts))
                       .num("colourChanges", count(f.colourChanges))
                       .done());
  if (f.bounds) {
    j->raw("bounds", JsonObject()
                         .num("left", f.bounds->left)
                         .num("bottom", f.bounds->bottom)
                         .num("right", f.bounds->right)
                         .num("top", f.bounds->top)
                         .done());
  } else {
    j->null("bounds");
  }
  // Returns here because a refused file's Ending says nothing of a picture.
  if (refused) {
    j->null("ending");
    return;
  }
  const Ending &e = f.ending;
  JsonObject ending;
  ending.str("kind", EndKindName(e.kind)).num("offset", e.offset);
  // The other kinds have no ending opcode, and null keeps the placeholder -1 out of the output.
  if (e.kind == EndKind::EndOpcode || e.kind == EndKind::UnknownOpcode) {
    ending.num("opcode", e.opcode);
  } else {
    ending.null("opcode");
  }
  j->raw("ending", ending.done());
}

} // namespace

void AddInfoJson(JsonObject *j, const ReadResult &r, const std::string *path,
                 const std::string &sha256) {
  const bool read = r.status != ReadStatus::Unreadable;
  j->str("schema", "pictool-info/1");
  if (path != nullptr) {
    j->text("path", *path);
  }
  j->str("verdict", VerdictName(r));
  if (read) {
    j->num("size", r.size);
    // An empty hash means none was given, which differs from an unreadable file though both give
    // null.
    if (sha256.empty()) {
      j->null("sha256");
    } else {
      j->str("sha256", sha256);
    }
    j->boolean("signature", r.signature);
  } else {
    j->null("size").null("sha256").null("signature");
  }
  // Hangs on the signature alone, so a file that has it is named even when its reading failed
  // later.
  if (r.signature) {
    j->str("format", kPicFormatName).str("pronom", kPicPronom);
  } else {
    j->null("format").null("pronom");
  }
  if (read) {
    AddFacts(j, r.facts, r.status == ReadStatus::NotPic);
  } else {
    j->null("counts").null("bounds").null("ending");
  }
  if (r.ok()) {
    j->null("error");
  } else {
    j->text("error", r.message);
  }
}

} // namespace rorar::host
