// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QFrame>
#include <QMainWindow>

#include "framework/WinTypes.h"

namespace zembrit {

class CWnd;
class FrameWidget;

// The tie between a window object and its widget: forwards what happens to
// the widget as messages to the owner, and tells the owner when the widget is
// deleted under it.
class WndWindow {
  public:
    explicit WndWindow(QWidget& widget) : m_widget(widget) {}
    virtual ~WndWindow();
    WndWindow(const WndWindow&) = delete;
    WndWindow& operator=(const WndWindow&) = delete;

    QWidget& Widget() const { return m_widget; }
    virtual QWidget& ClientArea() const { return m_widget; }
    CWnd* Owner() const { return m_pOwner; }
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // True while WM_PAINT is being handled: a paint DC may draw then.
    bool IsPainting() const { return m_bPainting; }

  protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Paint();
    void Resized(int width, int height) const;
    void Closing(QCloseEvent& event) const;

  private:
    QWidget& m_widget;
    CWnd* m_pOwner = nullptr;
    bool m_bPainting = false;
};

// A child or plain window: a frame that shows the border styles.
class ChildWidget : public QFrame, public WndWindow {
  public:
    explicit ChildWidget(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The client area of a frame window: where its child windows live.
class ClientAreaWidget : public QFrame {
  public:
    explicit ClientAreaWidget(FrameWidget& frame);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    const FrameWidget& m_frame;
};

// A frame window: a title bar, a menu bar and a client area.
class FrameWidget : public QMainWindow, public WndWindow {
  public:
    FrameWidget();
    QWidget& ClientArea() const override { return *m_pClient; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class ClientAreaWidget;
    ClientAreaWidget* m_pClient;  // owned by Qt as the central widget
};

// A dialog box: Esc and the close box cancel it through its IDCANCEL command.
class DialogWidget : public QDialog, public WndWindow {
  public:
    DialogWidget();
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Sends command `id` to the window object `widget` stands for at that moment.
void AfxSendCommand(const QWidget* widget, UINT id);

}  // namespace zembrit
