#pragma once
// A status bar pane that asks for the widest text it has shown (it widens and never narrows
// while there is room), yet gives way to a narrow window by eliding its text instead of
// overlapping its neighbours.

#include <QLabel>

class CStatusPane : public QLabel
{
    Q_OBJECT
public:
    // startText sets the starting width (the panes start as wide as 15 blanks).
    CStatusPane(const QString& startText, QWidget* parent = nullptr);

    void SetPaneText(const QString& text);
    // The width the pane asks for: that of the widest text so far.
    int WantedWidth() const { return m_wanted; }
    bool IsElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
    int textWidth(const QString& text) const;
    QRect textArea() const;
    QString shownText() const;

    int m_wanted;
};
