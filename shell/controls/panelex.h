#pragma once
#include <QFrame>

// A panel that takes files dropped from the desktop: it keeps the first local file of each
// drop (its whole path) and raises OnDropFiles. Drops without a local file are not accepted.
class TPanelEx : public QFrame {
    Q_OBJECT
public:
    explicit TPanelEx(QWidget* parent = nullptr);

    // The last dropped file's path; "" before any drop.
    QString GetFilesName() const { return fileName_; }

signals:
    void OnDropFiles();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QString fileName_;
};
