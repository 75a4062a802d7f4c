/*
 * Card folder calls: each fills the request record inside a method object and hands that object to
 * one facade helper, which runs it and turns the outcome into a list, a text or a bool.
 */
#include "work/facades/folders.h"
#include "work/facades/facademethod.h"

#include "service/card/cardmethods.h"
#include "work/facade.h"

FacadeList<tagEnumfoldParam> CtrlEnumfold()
{
    TEnumfoldMethod m;
    return facade::List(m);
}

QString CtrlCreatefold(const QString& foldname)
{
    With<TCreatefoldMethod> m;
    m.request.foldname = foldname;
    return facade::Text(m, [](const tagCreatefoldParam& f) { return f.foldid; });
}

bool CtrlUpdatefoldname(const QString& foldid, const QString& foldname)
{
    With<TUpdatefoldnameMethod> m;
    m.request.foldid = foldid;
    m.request.foldname = foldname;
    return facade::Flag(m);
}

bool CtrlDeletefold(const QString& foldid)
{
    With<TDeletefoldMethod> m;
    m.request.foldid = foldid;
    return facade::Flag(m);
}

bool CtrlAssignCardfolds(const QString& foldid, const QStringList& cardids)
{
    With<TAssignCardfoldsMethod> m;
    m.request = {foldid, cardids};
    // Asks only whether the call was performed, where Flag would judge the reply, so a refusal
    // code does not make this false.
    return facade::Perform(m).performed;
}
