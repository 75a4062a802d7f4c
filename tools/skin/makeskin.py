#!/usr/bin/env python3
"""Draws the placeholder skin pictures of the client and writes core/skin/skin.qrc.

Every picture is a small flat PNG: a rounded tile whose colour comes from the picture's base
name, shaded by its state suffix (hover lighter, down darker, disabled grey), with a simple
glyph. Run from the source root:  python3 tools/skin/makeskin.py
"""
import hashlib
import os
import struct
import zlib

NAMES = """
IDB_BITMAP_DEFAULTMSGCOMPHOTO IDB_BITMAP_DEFAULTMSGFIXGRPPHOTO IDB_BITMAP_DEFAULTMSGGROUPPHOTO
IDB_BITMAP_DEFAULTMSGUSERPHOTO IDB_BITMAP_DEFAULTOPTHERUSERLOGO IDB_BITMAP_DEFAULTUSERPHOTO
IDB_PNG_ADDATTACHDEF IDB_PNG_ADDATTACHDOWN IDB_PNG_ADDATTACHON IDB_PNG_CDRDSORTNAME
IDB_PNG_CDRDSORTNAMEDOWN IDB_PNG_CDRDSORTNAMEON IDB_PNG_CHANGE IDB_PNG_COMCARDDEF
IDB_PNG_COMCARDDEFDOWN IDB_PNG_COMCARDDEFON IDB_PNG_COMPANY IDB_PNG_DEFCLOSEDEF IDB_PNG_DEFCLOSEDOWN
IDB_PNG_DEFCLOSEON IDB_PNG_DEFGRPLOGO IDB_PNG_DELATTACHDEF IDB_PNG_DELATTACHON IDB_PNG_DELETEDEF
IDB_PNG_DWONFAILON IDB_PNG_FILETYPEAPK IDB_PNG_FILETYPEDOC IDB_PNG_FILETYPEMOVIE IDB_PNG_FILETYPEMUSIC
IDB_PNG_FILETYPEPDF IDB_PNG_FILETYPEPIC IDB_PNG_FILETYPEPPT IDB_PNG_FILETYPETXT IDB_PNG_FILETYPEUNKNOW
IDB_PNG_FILETYPEXLS IDB_PNG_FILETYPEZIP IDB_PNG_FRESHDEF IDB_PNG_FRESHDOWN IDB_PNG_FRESHON
IDB_PNG_FRMCLOSE IDB_PNG_FRMMIN IDB_PNG_FUNCWDNTITLE IDB_PNG_GROUP IDB_PNG_ICON_ALLCARD
IDB_PNG_ICON_ALLCARDDOWN IDB_PNG_ICON_CARD IDB_PNG_ICON_CLIENTVIEW IDB_PNG_ICON_CLIENTVIEWDDOWN
IDB_PNG_ICON_COMARROWDOWN IDB_PNG_ICON_COMARROWLEFT IDB_PNG_ICON_COMDEPT IDB_PNG_ICON_COMDOC
IDB_PNG_ICON_COMFIXGROUP IDB_PNG_ICON_COMGROUP IDB_PNG_ICON_COMINNERGROUP IDB_PNG_ICON_COMNOTICE
IDB_PNG_ICON_COMPUBFOLDER IDB_PNG_ICON_COMSHARE IDB_PNG_ICON_DELETE IDB_PNG_ICON_DELETEON
IDB_PNG_ICON_DEPT IDB_PNG_ICON_EXCHANG IDB_PNG_ICON_EXCHANGON IDB_PNG_ICON_MOREACTIONDEF
IDB_PNG_ICON_MOREACTIONON IDB_PNG_ICON_MSG IDB_PNG_ICON_MSGON IDB_PNG_ICON_MYCARD
IDB_PNG_ICON_MYCARDDOWN IDB_PNG_ICON_PUBFOLDER IDB_PNG_ICON_PUBSPLITTER IDB_PNG_IMGBTNDOWN
IDB_PNG_IMGBTNENTER IDB_PNG_IMGBTNNORMAL IDB_PNG_IMGBTN_SENDTMP IDB_PNG_IMGBTN_SENDTMPDOWN
IDB_PNG_IMGBTN_SENDTMPENTER IDB_PNG_MAINWDNTITLE IDB_PNG_MAKECARD IDB_PNG_MEETINGS IDB_PNG_MENUPOPDEF
IDB_PNG_MENUPOPDOWN IDB_PNG_MENUPOPON IDB_PNG_MESSAGE IDB_PNG_MESSAGEDOWN IDB_PNG_MESSAGEENTER
IDB_PNG_OPENFILEDEF IDB_PNG_QUORELVIEWCLOSEDEF IDB_PNG_QUORELVIEWCLOSEDOWN IDB_PNG_QUORELVIEWCLOSEON
IDB_PNG_RESOURCECHECKDEF IDB_PNG_RESOURCECHECKDOWN IDB_PNG_RESOURCECHECKON IDB_PNG_SCREENCUTDEF
IDB_PNG_SCREENCUTDOWN IDB_PNG_SCREENCUTON IDB_PNG_SINGRADIODEF IDB_PNG_SINGRADIOON
IDB_PNG_TEMPLATE_REDBTNDEF IDB_PNG_TEMPLATE_REDBTNDOWN IDB_PNG_TEMPLATE_REDBTNON IDB_PNG_TESVARI
IDP_CARD_ADDRESS IDP_CARD_BLOG IDP_CARD_COMPANY IDP_CARD_DEPAREMENT IDP_CARD_FACEBOOK IDP_CARD_FAX
IDP_CARD_FIRSTBACK IDP_CARD_LIANWO IDP_CARD_LINE IDP_CARD_LOGO IDP_CARD_MAIL IDP_CARD_MOBILE
IDP_CARD_NAME IDP_CARD_PIC IDP_CARD_POSTCODE IDP_CARD_QQ IDP_CARD_SECONDBACK IDP_CARD_SKYPE
IDP_CARD_STOCK IDP_CARD_TEL IDP_CARD_TEXT IDP_CARD_TITLE IDP_CARD_TWITTER IDP_CARD_URL
IDP_CARD_WANGWANG IDP_CARD_WECHAT IDP_CARD_WEIBO IDP_ICON_COM_ADMINGRP IDP_ICON_COM_ADMINGRPDOWN
IDP_PNG_ABOUT_BGLOGO IDP_PNG_BACKDEF IDP_PNG_BACKDOWN IDP_PNG_BACKON IDP_PNG_CARD_QOCARDEDITFOLDS
IDP_PNG_CARD_QOCARDFOLDSIN IDP_PNG_CARD_QOCARDFOLDSOUT IDP_PNG_EDITBG_ENTER IDP_PNG_EDITBG_EXIT
IDP_PNG_EMOTION IDP_PNG_EMOTIONDOWN IDP_PNG_EMOTIONON
IDP_PNG_EXCHG_IMGBTNGRY
IDP_PNG_EXCHG_IMGBTNGRYDOWN IDP_PNG_EXCHG_IMGBTNGRYON IDP_PNG_ICON_COMDOC_CLICKLEFT
IDP_PNG_ICON_COMDOC_CLICKLEFTON IDP_PNG_ICON_COMDOC_CLICKRIGHT IDP_PNG_ICON_COMDOC_CLICKRIGHTON
IDP_PNG_ICON_COMDOC_TIMELINEONE IDP_PNG_ICON_COMDOC_TIMELINETWO IDP_PNG_ICON_LEFTARROW_DEF
IDP_PNG_ICON_LEFTARROW_DISABLE IDP_PNG_ICON_LEFTARROW_DOWN IDP_PNG_ICON_LEFTARROW_ON IDP_PNG_ICON_LOGO
IDP_PNG_ICON_LOGO_LOGIN IDP_PNG_ICON_RADIOBTNDEF IDP_PNG_ICON_RADIOBTNDOWN IDP_PNG_ICON_RADIOBTNON
IDP_PNG_ICON_RIGHTARROW_DEF IDP_PNG_ICON_RIGHTARROW_DISABLE IDP_PNG_ICON_RIGHTARROW_DOWN
IDP_PNG_ICON_RIGHTARROW_ON IDP_PNG_IMAGMAIL IDP_PNG_IMAGMOBILE IDP_PNG_IMAGUSER IDP_PNG_IMG_PULL_LEFT
IDP_PNG_IMG_PUSH_LEFT IDP_PNG_IMGBTN_USUALBTN IDP_PNG_IMGBTN_USUALBTNDOWN IDP_PNG_IMGBTN_USUALBTNON
IDP_PNG_LUYIN IDP_PNG_LUYIN_STOP IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN IDP_PNG_MAINWND_PULLDOWN_TITLE_UP
IDP_PNG_MOREMSG IDP_PNG_MOREMSGDOWN IDP_PNG_MOREMSGON IDP_PNG_MSG_IC_COMPANY IDP_PNG_MSG_IC_SYSTEM
IDP_PNG_MSG_PEOPLECLOSE IDP_PNG_MSG_SENDPICDEF IDP_PNG_MSG_SENDPICDOWN IDP_PNG_MSG_SENDPICON
IDP_PNG_MYQUOREL_CARD1 IDP_PNG_MYQUOREL_CARD2 IDP_PNG_PLAY IDP_PNG_PLAY_STOP
IDP_PNG_QUOREL_CHECKBOXDEF IDP_PNG_QUOREL_CHECKBOXDOWN IDP_PNG_RECORDVOICE IDP_PNG_RECORDVOICEDOWN
IDP_PNG_RECORDVOICEON IDP_PNG_REDPOINT IDP_PNG_REMARK_ADDREMARK IDP_PNG_RES_GONGGAO
IDP_PNG_RES_GONGXIANG IDP_PNG_SEARCHDEF IDP_PNG_SEARCHDOWN IDP_PNG_SEARCHON IDP_PNG_SENDFILE
IDP_PNG_SENDFILEDOWN IDP_PNG_SENDFILEON IDP_PNG_SENDMSG IDP_PNG_SENDMSGDOWN IDP_PNG_SENDMSGON
IDP_PNG_SHADOW IDP_PNG_WORK_BTNDEF IDP_PNG_WORK_BTNDISABLE IDP_PNG_WORK_BTNDOWN IDP_PNG_WORK_BTNON
IDP_PNG_XIALA IDP_PNG_XIALADOWN IDP_PNG_XIALAON
""".split()

# Longest first so that "DDOWN" and "ENTER" win over shorter endings.
STATES = [("DISABLE", "off"), ("DDOWN", "down"), ("DOWN", "down"), ("ENTER", "hover"), ("ON", "hover"),
          ("DEF", "normal"), ("NORMAL", "normal"), ("EXIT", "normal")]


def split_state(name):
    for suffix, state in STATES:
        if name.endswith(suffix) and len(name) > len(suffix) + 8:
            return name[: -len(suffix)].rstrip("_"), state
    return name, "normal"


def size_of(name):
    if name.startswith("IDB_BITMAP_"):
        return 52, 52
    if name in ("IDB_PNG_FRMCLOSE", "IDB_PNG_FRMMIN"):
        return 40, 32
    if "FILETYPE" in name:
        return 32, 32
    if name.endswith("TITLE") or "BGLOGO" in name or "SHADOW" in name:
        return 64, 32
    return 24, 24


def colour_of(base, state):
    h = hashlib.md5(base.encode()).digest()
    r, g, b = 40 + h[0] % 150, 40 + h[1] % 150, 40 + h[2] % 150
    if state == "hover":
        r, g, b = (min(255, c + 50) for c in (r, g, b))
    elif state == "down":
        r, g, b = (c * 2 // 3 for c in (r, g, b))
    elif state == "off":
        r = g = b = 170
    return r, g, b


def draw(name):
    w, h = size_of(name)
    base, state = split_state(name)
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    white = (255, 255, 255, 255)
    if name in ("IDB_PNG_FRMCLOSE", "IDB_PNG_FRMMIN"):
        # Title-bar buttons: a white glyph on a transparent ground (the panel gives the colour).
        for i in range(-6, 7):
            if name.endswith("CLOSE"):
                for dx, dy in ((i, i), (i, -i)):
                    px[h // 2 + dy][w // 2 + dx] = white
            else:
                px[h // 2][w // 2 + i] = white
        return w, h, px
    r, g, b = colour_of(base, state)
    radius = min(w, h) // 5
    for y in range(h):
        for x in range(w):
            cx = min(max(x, radius), w - 1 - radius)
            cy = min(max(y, radius), h - 1 - radius)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                px[y][x] = (r, g, b, 255)
    # A white mark whose shape also comes from the name, so pictures tell apart at a glance.
    kind = hashlib.md5(base.encode()).digest()[3] % 3
    mx, my, mr = w // 2, h // 2, min(w, h) // 4
    for y in range(h):
        for x in range(w):
            d2 = (x - mx) ** 2 + (y - my) ** 2
            if (kind == 0 and mr * mr // 2 <= d2 <= mr * mr) or (kind == 1 and d2 <= mr * mr // 2) or \
               (kind == 2 and abs(x - mx) <= mr and abs(y - my) <= 1):
                px[y][x] = white
    return w, h, px


def png(w, h, px):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join("core", "skin")
    os.makedirs(os.path.join(out, "png"), exist_ok=True)
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/skin">']
    for name in sorted(set(NAMES)):
        with open(os.path.join(out, "png", name + ".png"), "wb") as f:
            f.write(png(*draw(name)))
        lines.append(f'  <file alias="{name}.png">png/{name}.png</file>')
    lines += ["</qresource>", "</RCC>", ""]
    with open(os.path.join(out, "skin.qrc"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
