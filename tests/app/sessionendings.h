#pragma once
// The logged-in program whose session a test ends as a user can, then starts again and logs in
// on what the ending left: a log-off, the tray menu's Exit, or the process killed.
#include "tests/app/loggedinprogram.h"

#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <ostream>
#include <string>

enum class Ending {
    LogOff,  // the account changed: logged off, and the login window answered again
    Exit,    // the tray menu's Exit
    Killed,  // kill -9: only the files are left, as they were at that moment
};

inline std::string EndingName(Ending ending)
{
    return ending == Ending::LogOff ? "LogOff" : ending == Ending::Exit ? "Exit" : "Killed";
}
inline void PrintTo(Ending ending, std::ostream* out)
{
    *out << EndingName(ending);
}

class SessionEndings : public LoggedInProgram {
protected:
    // Ends the session and logs in again as demo (the message connection's n-th login after a
    // log-off; a program started again counts afresh).
    void End(Ending ending)
    {
        switch (ending) {
        case Ending::LogOff:
            driver_.AnswerWith<TfrmLogin>(&demoprogram::LogInAsDemoIn);
            Start().ChangeAccountItem()->trigger();
            ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
            ASSERT_TRUE(Start().LoggedIn());
            ASSERT_TRUE(WaitForEvents(QStringLiteral("login1"), ++messageLogins_)) << "logged in again";
            return;
        case Ending::Exit: {
            constexpr int kExitItemText = 103;
            QAction* exit = nullptr;
            for (QAction* item : Start().TrayMenu()->actions())
                exit = item->text() == LoadResText(kExitItemText) ? item : exit;
            ASSERT_NE(exit, nullptr);
            exit->trigger();
            ASSERT_FALSE(Start().LoggedIn());
            ASSERT_NO_FATAL_FAILURE(StartAgain(g_DataFolder));
            return;
        }
        case Ending::Killed: {
            // What a kill leaves: the files as they are now, the store's log with them. Each
            // kill starts on a folder of its own.
            killed_.push_back(std::make_unique<QTemporaryDir>());
            const QDir old(g_DataFolder);
            const QDir copy(killed_.back()->path());
            for (const QString& name : old.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(old.filePath(name), copy.filePath(name))) << name.toStdString();
            ASSERT_NO_FATAL_FAILURE(StartAgain(copy.path() + u'/'));
            return;
        }
        }
    }

private:
    // The program started again on the data folder and logged in.
    void StartAgain(const QString& folder)
    {
        program_.reset();
        threads_.WaitAll();
        ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        store_.reset();
        g_UserInfo.Clear();
        g_DataFolder = folder;
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
        program_ = demoprogram::MakeProgram();
        program_->StartWindow().show();
        ASSERT_NO_FATAL_FAILURE(LogIn(++messageLogins_));
    }

    // The message server counts the logins of every program this test started.
    int messageLogins_ = 1;
    std::vector<std::unique_ptr<QTemporaryDir>> killed_;
};
