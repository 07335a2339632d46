// Whether the feedback form offers its preview for the developer: only
// when there is something to send, that is when the text that would go out
// (the description after both redaction passes, cut to its outgoing length
// and trimmed) is not empty, and only with a receiver that takes feedback.
// The button follows the model, and so does the preview it asks for.
#include "app/product/feedback_model.h"
#include "product/feedback_receiver.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Stands in for the app's receiver with one variable answer, whether feedback is taken. Queueing
// calls the completion before it returns, and with false, so no report counts as sent.
class FixedReceiver : public FeedbackReceiver {
public:
    explicit FixedReceiver(bool configured) : m_configured(configured) {}
    bool feedbackConfigured() const override { return m_configured; }
    QString appVersion() const override { return QStringLiteral("1.0.0"); }
    QString appBuild() const override { return QStringLiteral("1"); }
    void enqueueReviewedFeedback(const Json&, std::function<void(bool)> completion) override { completion(false); }

private:
    bool m_configured;
};

class FeedbackPreview : public ::testing::Test {
protected:
    // The current receiver is a shared pointer to a member of this fixture. Clearing it here,
    // before the members are destroyed, keeps it from dangling and lets the next test start
    // without a receiver.
    void TearDown() override { FeedbackReceiver::setCurrent(nullptr); }
    FixedReceiver configured{true};
    FixedReceiver unconfigured{false};
    FeedbackModel model;
};

struct DescriptionCase {
    const char* what;
    QString description;
    bool offered;
};

TEST_F(FeedbackPreview, OfferedOnlyWhenTheOutgoingTextHoldsSomething)
{
    // The cut comes before the trim, at 2,000 characters. After 2,000 blanks the sentence lies
    // wholly past the cut and only blanks remain, while after 1,999 the M is character 2,000 and
    // survives.
    const QString blanks(2000, QLatin1Char(' '));
    const DescriptionCase cases[] = {
        {"nothing", QString(), false},
        {"blanks and line feeds", QStringLiteral("  \n\t  \n"), false},
        {"text after 2,000 blanks, cut away", blanks + QStringLiteral("The week view skips Monday."), false},
        {"text after 2,000 line feeds", QString(2000, QLatin1Char('\n')) + QStringLiteral("Monday"), false},
        {"text after 1,999 blanks", blanks.left(1999) + QStringLiteral("M"), true},
        {"a plain report", QStringLiteral("The week view skips Monday."), true},
        {"a secret only, sent as its mark", QStringLiteral("password: hunter2"), true},
    };
    FeedbackReceiver::setCurrent(&configured);
    for (const DescriptionCase& c : cases) {
        model.setDescription(c.description);
        EXPECT_EQ(model.previewEnabled(), c.offered) << c.what;
        model.prepareRemotePreview();
        EXPECT_EQ(model.previewShown(), c.offered) << c.what;
        // A preview left open by one case would make the next offered case pass without showing
        // its own.
        model.dismissPreview();
    }
}

TEST_F(FeedbackPreview, ButtonStateIsAnnouncedWhenTheOutgoingTextFillsOrEmpties)
{
    FeedbackReceiver::setCurrent(&configured);
    // The spy starts after the receiver is set, so it counts only what the descriptions cause.
    QSignalSpy changed(&model, &FeedbackModel::previewEnabledChanged);
    model.setDescription(QString(2000, QLatin1Char(' ')) + QStringLiteral("cut away"));
    EXPECT_EQ(changed.count(), 0) << "still nothing to send";
    // Two letters and 1,998 blanks fill the 2,000 characters exactly, so the tail is cut and the
    // trim leaves "Hi". The button changes once, from off to on.
    model.setDescription(QStringLiteral("Hi") + QString(1998, QLatin1Char(' ')) + QStringLiteral("cut away"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.previewEnabled());
    model.setDescription(QStringLiteral("Hi there"));
    EXPECT_EQ(changed.count(), 1) << "still something to send";
    model.setDescription(QStringLiteral("   "));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(model.previewEnabled());
}

TEST_F(FeedbackPreview, NoReceiverOrOneWithoutFeedbackGivesNoPreview)
{
    model.setDescription(QStringLiteral("The week view skips Monday."));
    EXPECT_FALSE(model.previewEnabled());
    model.prepareRemotePreview();
    EXPECT_FALSE(model.previewShown());

    FeedbackReceiver::setCurrent(&unconfigured);
    // The description was set before this receiver, so the model has to be told to look again.
    // Offering the preview and enabling it are separate answers: here the first is true and the
    // second false.
    model.receiverUpdated();
    EXPECT_TRUE(model.previewOffered());
    EXPECT_FALSE(model.previewEnabled());
    model.prepareRemotePreview();
    EXPECT_FALSE(model.previewShown()) << "a receiver that takes no feedback gets no preview to queue";
}

} // namespace
} // namespace fw
