# The Debian package: `cpack -G DEB` in a build folder makes
# velmora_<version>_<arch>.deb from what `cmake --install` puts under /usr.
# Its Depends come from dpkg-shlibdeps (package dpkg-dev) reading the
# program's libraries; the desktop's caches (MIME, icons, launchers) are
# rebuilt by the triggers of the packages that own them, so no maintainer
# script is needed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvel)
set(CPACK_PACKAGE_CONTACT "Corvel <velmora@corvel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvel <velmora@corvel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://corvel.example/velmora)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto is loaded when a digest first needs it, not linked, so
# dpkg-shlibdeps cannot see it: its package is named here (3.0 brought
# EVP_MD_fetch and EVP_DigestInit_ex2).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3 (>= 3.0.0)")
# The organisation name and some prompts are Chinese: without a CJK font a
# plain desktop shows them as empty boxes. Velmora's own translations are
# built into the program; Qt's (the standard dialogs' buttons) come with
# qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "check files against checksum lists
Velmora computes the digests of files and checks files against the
checksum lists that come with downloads: MD5SUMS, SHA1SUMS, SHA256SUMS,
SHA512SUMS and the other lists md5sum and sha*sum write, B2SUMS, the
BLAKE3 lists of b3sum, the xxHash lists of xxhsum and SFV lists of
CRC-32, plain or tagged. It is a small Qt program with one window: the
check list, a toolbar and a status bar that counts the files, the passed
files and the modified ones. Lists open from the program, from a file
manager or with velmora --list; velmora --check checks a list from the
command line as md5sum -c does.")
include(CPack)
