#pragma once
// A label that looks and acts like a hyperlink: blue and underlined, a hand
// cursor, another colour while the mouse is over it, and a click (or Enter
// while it has the keyboard focus) that hands its target to the desktop's default handler (browser, mail program).

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

enum class TUrlType { Http, Mail, Ftp, Custom };

class TRUrllabel : public QLabel {
public:
    explicit TRUrllabel(QWidget* rodzic = nullptr);

    // The target without its scheme; setting it leaves the caption alone.
    QString URL;
    TUrlType UrlType = TUrlType::Http;
    // The prefix of a Custom target, put right before URL.
    QString CustomUrlType;
    bool DetectMouse = true;
    QColor ActiveColor = Qt::red;
    std::function<void(TRUrllabel& sender)> OnMouseEnter;
    std::function<void(TRUrllabel& sender)> OnMouseLeave;

    // Only a Mail link has a subject; on any other type the value is dropped
    // with a message box.
    const QString& MailSubject() const { return mailSubject; }
    void SetMailSubject(const QString& temat);

    // What a click opens: "http://", "mailto:...?Subject=", "ftp://" or the
    // custom prefix, followed by URL.
    QString Cel() const;

    // Opens a target; the desktop's handler unless a test puts in another.
    std::function<void(const QString& cel)> Otworz;

protected:
    void enterEvent(QEnterEvent* zdarzenie) override;
    void leaveEvent(QEvent* zdarzenie) override;
    void mouseReleaseEvent(QMouseEvent* zdarzenie) override;
    void keyPressEvent(QKeyEvent* zdarzenie) override;
    void paintEvent(QPaintEvent* zdarzenie) override;

private:
    void UstawKolor(const QColor& kolor);

    QString mailSubject;
};
