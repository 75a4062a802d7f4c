# Every outside library the project uses, found once for all layers.
set(QT_NO_PRIVATE_MODULE_WARNING ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Test Svg Multimedia DBus)
find_package(Qt6 QUIET COMPONENTS WebEngineWidgets Quick OpenGL)
# Qt Test puts the target's source and build folders on the command line of everything that links
# it (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR), for QFINDTESTDATA and QTEST_MAIN, which no
# test here uses; with them no other checkout would find a test object in the compiler cache. The
# tests find the checkout through testsupport::SourcePath and BinaryPath.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Boost REQUIRED COMPONENTS regex)
find_package(pugixml REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
find_package(Threads REQUIRED)
find_package(Qt6Keychain QUIET)
