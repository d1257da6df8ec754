#pragma once
// A popup menu is a window of its own, so the prompts of its entries stop at it and never reach
// the main window's message pane. This passes them on: the hovered entry's prompt shows in the
// pane, and the pane goes back to its own text when the menu closes.

class QMenu;
class QWidget;

// `shownIn` is any widget of the window whose status bar shows the prompts.
void ShowStatusTipsIn(QMenu& menu, QWidget& shownIn);
