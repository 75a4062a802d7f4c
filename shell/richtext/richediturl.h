#pragma once
#include <QTextBrowser>

// A rich text view that shows the web addresses in its text as links and reports a left
// click on any link (a detected address or a link run a program wrote): the link's
// characters are selected and OnURLClick gives their text. Links are never opened here; the
// receiver decides (OpenSafeLink).
class TRichEditURL : public QTextBrowser {
    Q_OBJECT
public:
    explicit TRichEditURL(QWidget* parent = nullptr);

signals:
    void OnURLClick(const QString& url);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void ContentsChanged(int position, int removed, int added);
    void DetectAddresses(int from, int to);

    bool detecting_ = false;
};
