/*
 * Checks what a window offers after a link opened no browser: a single note below the link, the
 * page's address, and a button that copies that address.
 */
#include "driven_window.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace fw::test {

void DrivenWindowTest::expectAddressOffered(QQuickItem* scope, QQuickItem* link, const QUrl& page, ControlInput copy)
{
    QQuickWindow* in = link->window();
    // The note comes once the launcher has ended.
    waitUntil([&] { return isShown(QStringLiteral("unopened-link-note"), in); },
              QStringLiteral("the note that no browser opened"));
    // Counted over the whole window, whereas the lookups below search only the given scope;
    // together they show that the one note belongs there.
    EXPECT_EQ(findShownWithPrefix(QStringLiteral("unopened-link-note"), in).size(), 1)
        << "one note, under the pressed link only";
    QQuickItem* note = findIn(scope, QStringLiteral("unopened-link-note"));
    // Once the layouts around it have taken the note in.
    waitUntil([&] { return note->mapToScene(QPointF()).y() >= link->mapToScene(QPointF(0, link->height())).y(); },
              QStringLiteral("the note under the link"));
    EXPECT_EQ(visibleText(note), languagePreference().isChinese()
                                     ? QStringLiteral("没有打开浏览器。可以复制下面的地址，在浏览器中打开。")
                                     : QStringLiteral("No browser opened. Copy the address below and open it in a browser."));
    // The fully encoded form is expected both on screen and on the clipboard.
    EXPECT_EQ(visibleText(findIn(scope, QStringLiteral("unopened-link-address"))), page.toString(QUrl::FullyEncoded));
    QQuickItem* button = findIn(scope, QStringLiteral("unopened-link-copy"));
    EXPECT_EQ(visibleText(button), languagePreference().isChinese() ? QStringLiteral("复制地址") : QStringLiteral("Copy address"));
    // Emptied first, so that text left from an earlier copy cannot end the wait below before the
    // button has done its work.
    QGuiApplication::clipboard()->clear();
    operate(button, copy);
    waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }, QStringLiteral("the address on the clipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.toString(QUrl::FullyEncoded));
}

} // namespace fw::test
