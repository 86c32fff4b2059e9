#pragma once
// The program's main window: a window of fixed size around the board view, which paints the
// whole client area. The window owns the handlers that have no home of their own: closing,
// minimising (to the notification area when the options ask for it), the link cursor of mouse
// moves, the tooltips over the drawn controls, the check box under the progress panel and the
// one-time warning about a display scaling the layout was not made for.

#include <QCheckBox>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>

class QIcon;

class BoardView;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    BoardView* View() const { return m_pView; }
    // The check box under the progress panel; null until the child controls exist.
    QCheckBox* RemainingMovesBox() const { return m_pRemainingMovesBox; }

    // Once the collection is loaded: makes the check box and the tooltips (once) and refreshes
    // the menus.
    void CreateChildControls();
    // While the start-up loader reads the file, the view is repainted four times a second.
    void StartLoadingRepaints();
    void StopLoadingRepaints();

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The mouse moved to `point` of the view.
    void OnViewMouseMove(const QPoint& point);
    // Shows the tooltip over `point` of the view, or hides the one shown.
    void ShowToolTipAt(const QPoint& point, const QPoint& globalPoint);

    BoardView* m_pView;
    QPointer<QCheckBox> m_pRemainingMovesBox;
    QTimer* m_pLoadingTimer;
};

// The window's prompt shows the scaling warning when painting found the title taller than at
// standard scaling: once a run, and never again after No (which is written to options.ini).
void CheckScalingWarning();

// Whether minimising goes to the notification area: `setting` 0 never, 1 always, any other value
// only while Ctrl is held.
bool ShouldMinimizeToTray(uint8_t setting, bool ctrlDown);
// Adds the notification-area icon unless it is there, then minimises and hides `window`. Where
// the system has no notification area the window is only minimised.
void MinimizeWindowToTray(QWidget* window);
// Shows `window` again and removes the notification-area icon.
void RestoreWindowFromTray(QWidget* window);
// Whether the notification-area icon is there.
bool TrayIconShown();
// Gives the notification-area icon, when it is there, the picture `icon`.
void SetTrayIconPicture(const QIcon& icon);
