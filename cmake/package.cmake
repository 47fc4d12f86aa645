# The Debian package, made by `cpack -G DEB` (scripts/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KR Catalog Team")
set(CPACK_PACKAGE_CONTACT ${vk_maintainer})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${vk_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The display font and the detail text's fixed pitch need Japanese fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
# Japanese texts in the common dialogs, and a native Wayland window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "viewer for KR weapon data files (ＫＲ武装カタログ)
velko reads a game's weapon data file of fixed 180-byte Shift-JIS
records and shows it in a list window and a detail window: narrow the
weapons step by step with filters, take steps back, sort by seventeen
keys, and save what is listed as Shift-JIS text. vkcat does the same
from the command line and turns the file into TSV and back.

ゲームの武装データファイル（1件180バイト、Shift-JIS）を読み込み、
抽出で武装を段階的に絞り込み、元に戻し、17種類のキーで並べ替え、
武装の詳細を表示し、一覧をテキストで保存するビューアです。
vkcat は同じことをコマンドラインで行い、データファイルとTSVを相互に変換します。")
include(CPack)
