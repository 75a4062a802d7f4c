/*
 * Builds the HTML page of a card's remarks: a fixed head with the styles, then for each remark in
 * the range a line with time and writer, the text and a rule. The pointer form hands over to the
 * range form, so a whole page and a slice get the same markup.
 */
#include "cards/collection/remarkhtml.h"

#include "core/base/timeutil.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString EscapedWithBreaks(const QString& text)
{
    // CR LF stands first so that the pair counts as one break: "a\r\nb" gives one <br/>, where
    // matching CR alone first would give two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Escaping has to come before the breaks go in, or the <br/> tags would be escaped too and
    // show as text.
    return text.toHtmlEscaped().replace(breaks, QStringLiteral("<br/>"));
}

}  // namespace

QString BuildRemarkHtml(const QList<tagViewCardRemarknewParam>* remarks)
{
    return remarks ? BuildRemarkHtml(*remarks, 0, remarks->size()) : BuildRemarkHtml({}, 0, 0);
}

QString BuildRemarkHtml(const QList<tagViewCardRemarknewParam>& remarks, qsizetype from, qsizetype to)
{
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\">"
        "<style type=\"text/css\">body{margin:0;padding:0;font-size:12px;background-color:#FFFFFF;}"
        "#div1{margin:10px;margin-left:22px;margin-bottom:5px;height:20px;line-height:20px;color:#595959;}"
        "#div2{margin:10px;margin-top:0px;border:0px solid #7F7F7F;background-color:white;padding-left:12px;"
        "line-height:20px;color:black;font-family:微软雅黑;}"
        "#span1{padding-left:12px;color:#3e3a39;font-family:微软雅黑;}</style>"
        "</head><body>");
    // The range is cut to the list: from -5 to 300 over 120 remarks writes 0 to 119. An empty or
    // reversed range writes no remark and leaves a valid bare page.
    for (qsizetype i = std::max<qsizetype>(0, from); i < std::min(to, remarks.size()); ++i) {
        const tagViewCardRemarknewParam& r = remarks.at(i);
        html += QStringLiteral("<div id=\"div1\">");
        html += UnixMsToDateTime(r.recordtime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The viewer lays no padding on a span: two spaces keep the writer off the time.
        if (!r.record101.isEmpty())
            html += QStringLiteral("&nbsp;&nbsp;<span id=\"span1\">") + EscapedWithBreaks(r.record101)
                + QStringLiteral("</span>");
        html += QStringLiteral("</div><div id=\"div2\">") + EscapedWithBreaks(r.remark) + QStringLiteral("</div><hr>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}
