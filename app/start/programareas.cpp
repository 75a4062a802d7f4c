/*
 * Gathers the registrations of the card, company, group, chat and web parts in one call, which
 * keeps their headers out of the code that makes the windows. The registering itself happens in
 * the functions called; this code fixes the set and the order, keeps no state and looks at no
 * result.
 */
#include "app/start/programareas.h"

#include "app/start/webareas.h"
#include "cards/collection/fmquorel.h"
#include "cards/exchange/fmexchange.h"
#include "cards/make/fmmakecard.h"
#include "cards/pickers/recipientpickers.h"
#include "cards/view/viewcarddetail.h"
#include "chat/conversations/fmmessage.h"
#include "chat/history/showchathistory.h"
#include "chat/popup/registernotice.h"
#include "company/clientpool/clientupload.h"
#include "company/clientpool/compubclient.h"
#include "company/defgroupframes.h"
#include "company/directoryframes.h"
#include "company/documents/comdocdetailspane.h"
#include "company/documents/fmcomdocpanel.h"
#include "company/fmcompany.h"
#include "company/fmfixgrouppanel.h"
#include "company/resources/fmnotice.h"
#include "groups/join/grouprequestpane.h"
#include "groups/page/groupsarea.h"

// The TProgramWindows constructor calls this before it makes the start window, and the main window
// is made later still, so the registrations are done before either exists.
void RegisterProgramAreas()
{
    RegisterCardDetailView();
    RegisterMakeCardArea();
    RegisterCardsArea();
    RegisterCompanyArea();
    RegisterDirectoryFrames();
    RegisterDefGroupFrames();
    RegisterClientPoolFrame();
    RegisterClientUploadFlow();
    RegisterComdocFrame();
    RegisterCompanyResourceFrames();
    RegisterFixGroupPanels();
    RegisterExchangeArea();
    RegisterWebAreas();
    RegisterGroupRequestPane();
    RegisterComdocDetailsPane();
    RegisterNotifyPopup();
    RegisterGroupsArea();
    RegisterMessagesArea();
    RegisterChatHistoryViewer();
    RegisterRecipientPickers();
}
