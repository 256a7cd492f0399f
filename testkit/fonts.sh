# Sourced by the checks that compare the outputs' fonts: a machine without
# the Liberation fonts, as fontconfig sees it.

# no_liberation_conf FILE CACHE: writes to FILE a fontconfig configuration
# that takes the system's and rejects the Liberation files, with its cache
# in CACHE. Given as FONTCONFIG_FILE, it hides them from every program that
# finds its fonts through fontconfig (Chromium and cairo alike), leaving the
# machine as it is.
no_liberation_conf() {
  cat >"$1" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <cachedir>$2</cachedir>
  <selectfont><rejectfont><glob>*/liberation*</glob></rejectfont></selectfont>
</fontconfig>
CONF
}
