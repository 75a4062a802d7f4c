#include "core/net/serviceanswers.h"

#include <QCoreApplication>

TServiceAnswers& TServiceAnswers::Instance()
{
    static TServiceAnswers* const answers = [] {
        auto* made = new TServiceAnswers;
        // Made by whichever thread asks first; it belongs to the main thread like its receivers.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *answers;
}

void TServiceAnswers::Told(bool answered)
{
    if (answered && wanted_.exchange(false))
        emit AnsweringAgain();
}

void TServiceAnswers::WantNextAnswer()
{
    wanted_ = true;
}
