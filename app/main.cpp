#include "core/base/paths.h"
#include "core/skin/skinresources.h"

#include <QApplication>
#include <QIcon>
#include <curl/curl.h>

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesvoffice"));
    QApplication::setWindowIcon(ApplicationIcon());
    DataFolder();
    const int rc = 0;
    curl_global_cleanup();
    return rc;
}
