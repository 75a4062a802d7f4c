#include "app/start/commandline.h"

#include "app/start/startargs.h"
#include "core/base/paths.h"
#include "core/data/languageid.h"
#include "core/text/restext.h"
#include "core/text/stringtable.h"
#include "service/account/loginmethod.h"

namespace {
constexpr int kLicenceNotice = 5004;
constexpr int kUsage = 5007;
}  // namespace

CommandLineRequest CommandLineRequestOf(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return CommandLineRequest::None;
    const QString& option = arguments.front();
    if (option == QLatin1String("--help") || option == QLatin1String("-h"))
        return CommandLineRequest::Help;
    if (option == QLatin1String("--version"))
        return CommandLineRequest::Version;
    return CommandLineRequest::None;
}

QString CommandLineAnswer(CommandLineRequest request, const StringTable& texts)
{
    switch (request) {
    case CommandLineRequest::Help: return texts.Text(kUsage) + u'\n';
    case CommandLineRequest::Version:
        return QStringLiteral("tesvoffice ") + ClientVersionText() + u'\n' + texts.Text(kLicenceNotice) + u'\n';
    case CommandLineRequest::None: break;
    }
    return {};
}

StringTable CommandLineTexts(const QString& dataFolder)
{
    const int id = ChosenLanguageId(dataFolder, SystemUiLanguageId);
    const QString file = ProgramDataFolder() + QStringLiteral("language/")
        + QString::asprintf("tesvarires%04X.txt", static_cast<unsigned>(id));
    if (auto table = StringTable::Load(file))
        return *table;
    return OwnStringTable();
}
