/*
 * Builds the log's tool bar and turns what the user does in it into calls of four handlers: find,
 * filter, pause and save. The bar holds no log lines itself; its widgets are the only record here
 * of the search text, the filter and the pause state, and CurrentFilter() reads them afresh at
 * each change. A handler may be empty, so each is tested before its call.
 */
#include "views/ui/LogToolsBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QString& placeholder, const QString& spokenName,
                     int widthChars)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(spokenName);
    field->setClearButtonEnabled(true);
    // Scales with the font: 16 asks for the width of sixteen average characters.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * widthChars);
    return field;
}

} // namespace

void ApplySessionField(const QString& text, t_logfilter& filter)
{
    const QString trimmed = text.trimmed();
    // All three are cleared first, so at most one is set on return and blank text filters by none
    // of them.
    filter.sessionId.reset();
    filter.account.clear();
    filter.address.clear();
    if (trimmed.isEmpty()) {
        return;
    }
    bool isNumber = false;
    const int id = trimmed.toInt(&isNumber);
    // 12 is a session ID. -5 is a number but negative, and 99999999999 overflows toInt(), so both
    // fall through to the account name.
    if (isNumber && id >= 0) {
        filter.sessionId = id;
    } else if (QRegularExpression(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"))
                   .match(trimmed)
                   .hasMatch() ||
               trimmed.contains(QLatin1Char(':'))) {
        filter.address = trimmed.toStdString();
    } else {
        filter.account = trimmed.toStdString();
    }
}

CLogToolsBar::CLogToolsBar(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)),
      m_find(makeField(this, "logFind", tr("查找"), tr("在日志中查找"), 16)),
      m_session(makeField(this, "logSessionFilter", tr("会话 ID、帐户或 IP"),
                          tr("按会话 ID、帐户或 IP 筛选日志"), 14)),
      m_text(
          makeField(this, "logTextFilter", tr("只显示包含此文本的行"), tr("只显示包含此文本的日志行"), 16)),
      m_pause(makeButton(this, "logPause", tr("暂停(&P)"), tr("暂停显示新的日志行"))),
      m_waiting(new QLabel(this)), m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("logTools"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* previous = makeButton(this, "logFindPrevious", QStringLiteral("▲"), tr("上一个 (Shift+F3)"));
    auto* next = makeButton(this, "logFindNext", QStringLiteral("▼"), tr("下一个 (F3)"));
    connect(m_find, &QLineEdit::textEdited, this, [this] { find(true, true); });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { find(true); });
    connect(previous, &QToolButton::clicked, this, [this] { find(false); });
    connect(next, &QToolButton::clicked, this, [this] { find(true); });

    auto* kinds = makeButton(this, "logKinds", tr("类型"), tr("显示哪些类型的行"));
    kinds->setPopupMode(QToolButton::InstantPopup);
    auto* kindMenu = new QMenu(kinds);
    // The position here is the index into m_kinds and into the filter's kinds, so the order must
    // stay in step with both.
    const QString kindNames[5] = {tr("信息"), tr("错误 (红色)"), tr("深蓝"), tr("绿色"), tr("其他")};
    for (int i = 0; i < 5; ++i) {
        m_kinds[i] = kindMenu->addAction(kindNames[i]);
        m_kinds[i]->setCheckable(true);
        // Checked before toggled is connected: otherwise filterChanged() would run while later
        // entries of m_kinds are still null, and CurrentFilter() reads all five.
        m_kinds[i]->setChecked(true);
        connect(m_kinds[i], &QAction::toggled, this, &CLogToolsBar::filterChanged);
    }
    kinds->setMenu(kindMenu);
    connect(m_session, &QLineEdit::textChanged, this, &CLogToolsBar::filterChanged);
    connect(m_text, &QLineEdit::textChanged, this, &CLogToolsBar::filterChanged);

    m_pause->setCheckable(true);
    connect(m_pause, &QToolButton::toggled, this, [this](bool paused) {
        if (m_handlers.pause) {
            m_handlers.pause(paused);
        }
        // The button already has its new state, so this shows a count of zero on pausing and
        // empties the label on resuming.
        SetWaiting(0);
    });

    auto* save = makeButton(this, "logSave", tr("保存(&S)"), tr("把显示的日志保存到文件"));
    save->setPopupMode(QToolButton::InstantPopup);
    auto* saveMenu = new QMenu(save);
    connect(saveMenu->addAction(tr("纯文本(&T)...")), &QAction::triggered, this, [this] {
        if (m_handlers.save) {
            m_handlers.save(false);
        }
    });
    connect(saveMenu->addAction(tr("RTF 格式(&R)...")), &QAction::triggered, this, [this] {
        if (m_handlers.save) {
            m_handlers.save(true);
        }
    });
    save->setMenu(saveMenu);

    auto* close = makeButton(this, "logToolsClose", QStringLiteral("✕"), tr("关闭 (Esc)"));
    // Hiding calls no handler and leaves the fields and the pause button as they are, so reopening
    // the bar finds them unchanged.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    m_message->setObjectName(QStringLiteral("logFindMessage"));
    m_message->setMinimumWidth(0);
    // The layout ignores the message's own length, so a long one cannot widen the bar; it gets the
    // room left over.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_waiting->setObjectName(QStringLiteral("logWaiting"));

    layout->addWidget(m_find);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addSpacing(8);
    layout->addWidget(kinds);
    layout->addWidget(m_session);
    layout->addWidget(m_text);
    layout->addSpacing(8);
    layout->addWidget(m_pause);
    layout->addWidget(m_waiting);
    layout->addWidget(save);
    layout->addWidget(m_message, 1);
    layout->addWidget(close);
    // An explicit hide keeps the bar hidden when its parent is shown; Open() brings it up.
    hide();
}

void CLogToolsBar::Open()
{
    show();
    m_find->setFocus();
    // With the old search text selected, typing replaces it.
    m_find->selectAll();
}

void CLogToolsBar::SetWaiting(std::size_t lines)
{
    // Outside a pause the label stays blank, whatever count is passed.
    m_waiting->setText(m_pause->isChecked() ? tr("%1 行等待").arg(lines) : QString());
}

t_logfilter CLogToolsBar::CurrentFilter() const
{
    t_logfilter filter;
    for (int i = 0; i < 5; ++i) {
        filter.kinds[i] = m_kinds[i]->isChecked();
    }
    ApplySessionField(m_session->text(), filter);
    // Unlike the session field, this text is not trimmed, so spaces at its ends are kept.
    filter.text = m_text->text().toStdString();
    return filter;
}

void CLogToolsBar::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base class leaves the event accepted, so Escape and F3 go no further;
    // keys the base class ignores pass on to the parent widget.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        find(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QWidget::keyPressEvent(event);
}

void CLogToolsBar::find(bool forward, bool incremental)
{
    if (m_handlers.find) {
        // An emptied field clears the message without a search.
        m_message->setText(m_find->text().isEmpty() ? QString()
                                                    : m_handlers.find(m_find->text(), forward, incremental));
    }
}

void CLogToolsBar::filterChanged()
{
    if (m_handlers.filter) {
        m_handlers.filter(CurrentFilter());
    }
}
