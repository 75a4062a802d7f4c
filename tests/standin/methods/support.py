"""The service's support account, the partner of the welcome conversation a new user gets.

Its user id, card id and company text are the client's built-in defaults (config.ini keys
SUPPORTUSERID, SUPPORTCARDID, SUPPORTCOMPANY), so the welcome row's picture and its card
(double click) come from here. Seeded at start with the demo account.
"""
from .card import _card, store
from .cardseed import card_xml, portrait

USERID = "5f0c3a9e-2b71-4d8e-9c46-7a1e0b3d5f28"
CARDID = "a83d6e14-9f2c-4b07-8e5a-3c1d7f9b2e60"
NAME = "客服/Support"
COMPANY = "蓝苇笺客户服务中心"


def seed(state):
    if state.account_by_userid(USERID) is None:
        state.add_account("support", "support-no-login", NAME, userid=USERID)
    photo = portrait(USERID)
    state.data.setdefault("photos", {})[("userid", USERID)] = (photo, state.now_ms())
    store(state)["cards"][CARDID] = _card(CARDID, USERID, NAME, NAME, COMPANY,
                                          carddata=card_xml(NAME, COMPANY))
