/*
 * Answers a command line that asks for text instead of a start. The arguments become a request,
 * the request and a string table become the answer, and the answer is printed with an exit status.
 * Run goes through these steps before it builds the application object, so nothing here may rely
 * on one.
 */
#include "app/start/commandline.h"

#include "app/start/startargs.h"
#include "core/base/paths.h"
#include "core/data/languageid.h"
#include "core/text/restext.h"
#include "core/text/stringtable.h"
#include "service/account/loginmethod.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kLicenceNotice = 5004;
constexpr int kUsage = 5007;
}  // namespace

CommandLineRequest CommandLineRequestOf(const QStringList& arguments,
                                        const std::function<bool(const QString&)>& fileExists)
{
    if (arguments.isEmpty() || !arguments.front().startsWith(u'-'))
        return CommandLineRequest::None;
    // The embedded browser's sub-processes: the single-instance check ends them quietly.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const QString& argument) { return argument.startsWith(QLatin1String("--type=")); }))
        return CommandLineRequest::None;
    const QString& option = arguments.front();
    // An option counts when it stands alone: "--help me" falls through to the file check and ends
    // as Unknown unless a file of that name exists.
    if (arguments.size() == 1 && (option == QLatin1String("--help") || option == QLatin1String("-h")))
        return CommandLineRequest::Help;
    if (arguments.size() == 1 && option == QLatin1String("--version"))
        return CommandLineRequest::Version;
    // The shell splits an unquoted name at its spaces, so "-my" and "card" are looked up together
    // as "-my card".
    return fileExists(arguments.join(u' ')) ? CommandLineRequest::None : CommandLineRequest::Unknown;
}

QString CommandLineAnswer(CommandLineRequest request, const StringTable& texts)
{
    switch (request) {
    case CommandLineRequest::Help:
    case CommandLineRequest::Unknown: return texts.Text(kUsage) + u'\n';
    case CommandLineRequest::Version:
        return QStringLiteral("tesvoffice ") + ClientVersionText() + u'\n' + texts.Text(kLicenceNotice) + u'\n';
    case CommandLineRequest::None: break;
    }
    return {};
}

StringTable CommandLineTexts(const QString& dataFolder)
{
    const int id = ChosenLanguageId(dataFolder, SystemUiLanguageId);
    // The id is written as four hexadecimal digits: 1033 gives tesvarires0409.txt.
    const QString file = ProgramDataFolder() + QStringLiteral("language/")
        + QString::asprintf("tesvarires%04X.txt", static_cast<unsigned>(id));
    if (auto table = StringTable::Load(file))
        return *table;
    return OwnStringTable();
}

int AnswerCommandLine(CommandLineRequest request, const StringTable& texts)
{
    const QByteArray answer = CommandLineAnswer(request, texts).toLocal8Bit();
    if (request == CommandLineRequest::Unknown) {
        std::fputs(answer.constData(), stderr);
        return 2;
    }
    std::fputs(answer.constData(), stdout);
    return 0;
}
