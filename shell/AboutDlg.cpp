#include "AboutDlg.h"
#include "Resources.h"
#include "UiServices.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Dialog units in pixels for the dialog's font: a quarter of the average
// character width across, an eighth of the character height down.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
        baseY = fm.height();
    }
    int x(int du) const { return (du * baseX + 2) / 4; }
    int y(int du) const { return (du * baseY + 4) / 8; }

    int baseX;
    int baseY;
};

} // namespace

CAboutDlg::CAboutDlg(const QString& contactAddress, QWidget* parent)
    : QDialog(parent), m_strContactAddress(contactAddress)
{
    setObjectName(QStringLiteral("aboutBox"));
    MapCommand(res::IDC_MAIL_TO_ME, [this] { OnMailToMe(); });
    MapCommand(IDOK, [this] { accept(); });
    if (const res::DialogTemplate* dlg = res::LoadDialog(res::IDD_ABOUTBOX))
        createControls(*dlg);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::createControls(const res::DialogTemplate& dlg)
{
    setWindowTitle(dlg.caption);
    // A fixed, modal frame with a close box and nothing else.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QFont font = this->font();
    font.setPointSize(dlg.pointSize);   // the template's face is Windows-only; its size holds
    setFont(font);
    const DialogUnits du(font);

    int right = du.x(dlg.width);
    int bottom = du.y(dlg.height);
    for (const res::DialogControl& c : dlg.controls) {
        QRect rect(du.x(c.x), du.y(c.y), du.x(c.width), du.y(c.height));
        QWidget* w = nullptr;
        switch (c.kind) {
        case res::DialogControl::StaticIcon: {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("aboutIcon"));
            // An icon control takes the icon's own size, 32 pixels.
            icon->setPixmap(res::LoadIcon(c.text.toUInt()).pixmap(32, 32));
            rect.setSize(QSize(32, 32));
            w = icon;
            break;
        }
        case res::DialogControl::StaticText: {
            auto* label = new QLabel(c.text, this);
            label->setTextFormat(Qt::PlainText);
            // Fonts differ from the template's; the text is never cut.
            rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
            rect.setHeight(std::max(rect.height(), label->sizeHint().height()));
            w = label;
            break;
        }
        case res::DialogControl::PushButton:
        case res::DialogControl::DefPushButton: {
            auto* button = new QPushButton(c.text, this);
            const bool isDefault = c.kind == res::DialogControl::DefPushButton;
            button->setDefault(isDefault);
            button->setObjectName(c.id == IDOK ? QStringLiteral("aboutOk")
                                  : c.id == res::IDC_MAIL_TO_ME ? QStringLiteral("mailToMe")
                                                                : QString());
            rect.setWidth(std::max(rect.width(), button->sizeHint().width()));
            const unsigned id = unsigned(c.id);
            connect(button, &QPushButton::clicked, this, [this, id] { OnCmdMsg(id); });
            w = button;
            break;
        }
        }
        w->setGeometry(rect);
        right = std::max(right, rect.right() + du.x(7));
        bottom = std::max(bottom, rect.bottom() + du.y(7));
    }
    setFixedSize(right, bottom);
}

int CAboutDlg::DoModal()
{
    return exec();
}

void CAboutDlg::OnMailToMe()
{
    // The address is a setting: as the URL's path only, so a "?" in it can
    // never add headers or attachments to the mail. No mail program means
    // nothing happens; the result is not looked at.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(m_strContactAddress);
    QDesktopServices::openUrl(url);
}
