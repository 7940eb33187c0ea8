// The main() of GoogleTest programs whose code needs an application object. Model tests get a
// QGuiApplication (documents, fonts), so they link no widgets; window tests are built with
// ZK_TEST_WIDGET_APP and get a QApplication.
#ifdef ZK_TEST_WIDGET_APP
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

// The application object must outlive every document, widget and input device and go before the program's
// static objects do, so it lives on main's stack rather than in a function-local static.
int main(int argc, char** argv) {
    // Test discovery runs the program without the test environment; these tests need no display either way.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
