#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"

#include <QString>
#include <QStringList>

// The card folders' facades: listing, making, renaming and deleting folders and filing cards.
// Each writes LastMethodResult unless its comment says otherwise. Texts are empty, items null and
// lists nullopt when the call failed.

FacadeList<tagEnumfoldParam> CtrlEnumfold();
QString CtrlCreatefold(const QString& foldname);
bool CtrlUpdatefoldname(const QString& foldid, const QString& foldname);
bool CtrlDeletefold(const QString& foldid);
// True whenever the service answered; LastMethodResult holds the service's code all the same.
bool CtrlAssignCardfolds(const QString& foldid, const QStringList& cardids);
