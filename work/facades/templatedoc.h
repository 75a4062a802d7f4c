#pragma once
#include "records/accountrecords.h"
#include "records/cardrecords.h"
#include "records/companydocrecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <memory>

// Card templates, company documents and the message connection's authorisation code. The
// document facades take the caller's request record and never keep or change it.
// Results: a list is nullopt on failure; an item null; a text empty.

FacadeList<tagBrowTempParam> CtrlBrowTemp();
QString CtrlDownloadTemp(const QString& tempid);

FacadeList<tagSetdoctypeParam> CtrlEnumdoctype(const QString& companyid);
QString CtrlGetdoctypeinfo(const tagGetdoctypeinfoParam& request);
// The new document's id.
QString CtrlAddcompanydoc(const tagAddcompanydocParam& request);
FacadeList<tagEnumcompanydocResults> CtrlEnumcompanydoc(int* total, const tagEnumcompanydocParam& request);
bool CtrlSubmitcompanydoc(const tagSubmitcompanydocParam& request);
bool CtrlCheckcompanydoc(const tagCheckcompanydocParam& request);
FacadeList<tagEnumcompanydocflowResults> CtrlEnumcompanydocflow(const tagEnumcompanydocflowParam& request);
bool CtrlUpdatecompanydoc(const tagAddcompanydocParam& request);
// The document whenever the reply holds one, whatever the code (which LastMethodResult keeps).
std::unique_ptr<tagEnumcompanydocResults> CtrlViewdocdetail(const tagAddcompanydocParam& request);
// Announces an attachment. `code` receives the reply code (203: the service holds the file
// already) or a failure code; LastMethodResult is left alone. The item whenever the reply holds one.
std::unique_ptr<tagUploaddocfileParam> CtrlUploaddocfile(int* code, const tagUploaddocfileParam& request);
bool CtrlDeldocattach(const tagDeldocattachParam& request);
// With no list no ids are sent.
bool CtrlDelcompanydoc(const QStringList* docids);
// nullopt also for an empty list.
FacadeList<tagEnummoneytypeParam> CtrlEnummoneytype();

// The one-time code of the message connection's login ("authcode", "timestamp"); null on any
// failure. LastMethodResult is left alone, so the connection never disturbs a window's message.
std::unique_ptr<tagGetserverAuthcodeParam> CtrlGetserverAuthcode(int servercode);
