// lotuspic._lotuspic: the reading and drawing of kept_reading.h for Python.
// The GIL is released while a file is read and while a document is drawn,
// so that threads convert in parallel; a reading is never changed once
// made, so any number of threads may draw from one.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "kept_reading.h"

namespace py = pybind11;
using namespace rorar::host;

namespace {

// How a reading ended, for the package's exceptions.
enum Outcome { kRead = 0, kUnreadable = 1, kNotPic = 2, kFailed = 3 };

class Reading {
public:
  explicit Reading(std::shared_ptr<const lotuspic::KeptReading> k)
      : k_(std::move(k)) {}

  int outcome() const {
    switch (k_->result.status) {
    case ReadStatus::Ok:
      return kRead;
    case ReadStatus::Unreadable:
      return kUnreadable;
    case ReadStatus::NotPic:
      return kNotPic;
    default:
      return kFailed;
    }
  }
  const std::string &message() const { return k_->result.message; }
  const std::string &warning() const { return k_->result.warning; }
  bool complete() const { return k_->result.complete(); }
  const std::string &info() const { return k_->infoJson; }
  const std::vector<std::string> &texts() const { return k_->texts; }

  py::str svg() const {
    std::string doc;
    {
      py::gil_scoped_release unlocked;
      doc = lotuspic::SvgOfKept(*k_);
    }
    return py::str(doc);
  }
  py::bytes png(int width, double dpi) const {
    return Drawn([&](std::string *error) {
      return lotuspic::PngOfKept(*k_, width, dpi, error);
    });
  }
  py::bytes pdf(const std::string &created) const {
    return Drawn([&](std::string *error) {
      return lotuspic::PdfOfKept(*k_, created, error);
    });
  }

  // (JSON, CSV) of the chart's numbers, or (None, why).
  py::tuple data() const {
    std::string json, csv, why;
    bool read;
    {
      py::gil_scoped_release unlocked;
      read = lotuspic::ChartOfKept(*k_, &json, &csv, &why);
    }
    if (!read) {
      return py::make_tuple(py::none(), py::str(why));
    }
    return py::make_tuple(py::str(json), py::str(csv));
  }

private:
  template <typename Draw> py::bytes Drawn(Draw draw) const {
    std::string doc, error;
    {
      py::gil_scoped_release unlocked;
      doc = draw(&error);
    }
    if (doc.empty()) {
      throw std::runtime_error(error.empty() ? "it could not be drawn" : error);
    }
    return py::bytes(doc);
  }

  std::shared_ptr<const lotuspic::KeptReading> k_;
};

// Reads the file at `path` (bytes, as the file system names it) or, when
// `data` is given, those bytes.
Reading Read(const py::object &path, const py::object &data, bool force,
             const std::string &encoding) {
  std::string error;
  const LoadedFilter *filter = lotuspic::Filter(&error);
  if (filter == nullptr) {
    throw std::runtime_error(error);
  }
  std::string name;
  std::vector<uint8_t> held;
  if (!path.is_none()) {
    name = path.cast<std::string>();
  } else {
    py::buffer_info b = py::buffer(data).request();
    const auto *p = static_cast<const uint8_t *>(b.ptr);
    held.assign(p, p + b.size * b.itemsize);
  }
  std::shared_ptr<const lotuspic::KeptReading> k;
  {
    py::gil_scoped_release unlocked;
    k = lotuspic::ReadKept(*filter, path.is_none() ? nullptr : &name,
                           std::move(held), force, encoding, &error);
  }
  if (!k) {
    throw py::value_error(error);
  }
  return Reading(std::move(k));
}

} // namespace

PYBIND11_MODULE(_lotuspic, m) {
  m.doc() = "The C++ reading and drawing under lotuspic; use lotuspic.";
  m.attr("READ") = int(kRead);
  m.attr("UNREADABLE") = int(kUnreadable);
  m.attr("NOT_PIC") = int(kNotPic);
  m.attr("FAILED") = int(kFailed);
  py::class_<Reading>(m, "Reading")
      .def_property_readonly("outcome", &Reading::outcome)
      .def_property_readonly("message", &Reading::message)
      .def_property_readonly("warning", &Reading::warning)
      .def_property_readonly("complete", &Reading::complete)
      .def_property_readonly("info", &Reading::info)
      .def_property_readonly("texts", &Reading::texts)
      .def("svg", &Reading::svg)
      .def("png", &Reading::png, py::arg("width"), py::arg("dpi"))
      .def("pdf", &Reading::pdf, py::arg("created"))
      .def("data", &Reading::data);
  m.def("read", &Read, py::arg("path"), py::arg("data"), py::arg("force"),
        py::arg("encoding"));
}
