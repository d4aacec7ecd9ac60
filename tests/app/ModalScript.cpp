/*
 * Answers modal widgets from a timer that ticks every 5 ms. A nested modal event loop still
 * delivers those ticks, so a command waiting in a dialog is answered while it waits. Each tick
 * looks at the active modal widget, and the first time a visible one is seen it gets the oldest
 * queued answer. A widget with no answer left is counted in unexpected and rejected, and a message
 * box's text is recorded.
 */
#include "tests/app/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

ModalScript::ModalScript()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::Poll);
    m_timer.start();
}

ModalScript::~ModalScript() = default;

void ModalScript::Poll()
{
    QWidget* w = QApplication::activeModalWidget();
    // m_last keeps a widget that stays open across ticks from being answered twice. As a QPointer,
    // it clears when that widget is deleted.
    if (!w || w == m_last || !w->isVisible())
        return;
    m_last = w;
    if (m_answers.empty()) {
        ++unexpected;
        if (auto* box = qobject_cast<QMessageBox*>(w))
            messages << box->text();
        if (auto* dlg = qobject_cast<QDialog*>(w))
            dlg->reject();
        return;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    answer(w);
}

void ModalScript::ThenMessage()
{
    Then([this](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            ++unexpected;
            if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->reject();
            return;
        }
        messages << box->text();
        box->accept();
    });
}

void ModalScript::ThenFile(const QString& path)
{
    Then([this, path](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        if (!dlg) {
            ++unexpected;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        dlg->selectFile(path);
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
}

