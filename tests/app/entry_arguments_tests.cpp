/*
 * Checks how the command line is read, both looking up an option's value by name and recognising
 * an observation request. Each test hands argument lists straight to the parser and looks at the
 * result, so no process, window or event loop is involved.
 */
#include "app/observation_request.h"
#include "app/program_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArgumentsTest, ValueNeedsAFollowingElement)
{
    const fw::ProgramArguments args({"/bin/Fernwhistle", "--intelligence-text", "a.pdf", "--x"});
    EXPECT_EQ(args.value("--intelligence-text"), QString("a.pdf"));
    // This is the last element, so nothing follows it that could be its value.
    EXPECT_FALSE(args.value("--x"));
    EXPECT_FALSE(args.value("--missing"));
    EXPECT_TRUE(args.contains("/bin/Fernwhistle")); // the program path counts too
    // The first occurrence decides.
    const fw::ProgramArguments twice({"p", "--location-text", "one", "--location-text", "two"});
    EXPECT_EQ(twice.value("--location-text"), QString("one"));
}

TEST(ObservationRequestTest, AcceptsBothOrdersAndRefusesTheRest)
{
    const QString check = "--external-observation-check";
    const QString profile = "--observation-profile";
    // The two ids sit on either side of the limit: 512 characters must pass and 513 must not,
    // which catches an off-by-one in both directions.
    const QString longID(513, QLatin1Char('x'));
    const QString maxID(512, QLatin1Char('x'));
    struct Case {
        QStringList arguments;
        bool accepted;
    };
    const Case cases[] = {
        {{check, "conn-1", profile, "/tmp/p.json"}, true},
        {{profile, "/tmp/p.json", check, "conn-1"}, true},
        {{check, maxID, profile, "/p"}, true},
        {{check, longID, profile, "/p"}, false},
        {{check, "", profile, "/p"}, false},
        {{check, "conn", profile, "relative/p.json"}, false},
        {{profile, "/p"}, false},
        {{check, "conn", check, "conn"}, false},
        {{check, "conn", profile, "/p", "--noninteractive"}, false},
        {{"conn", check, "/p", profile}, false},
    };
    for (const auto& row : cases) {
        // Cut to 80 characters so that the rows with very long ids do not flood a failure message.
        SCOPED_TRACE(row.arguments.join(' ').left(80).toStdString());
        const auto request = fw::parseObservationRequest(row.arguments);
        EXPECT_EQ(request.has_value(), row.accepted);
    }
    const auto request = fw::parseObservationRequest({profile, "/tmp/p.json", check, "conn-1"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->connectionID, "conn-1");
    EXPECT_EQ(request->profile, "/tmp/p.json");
}

TEST(ObservationRequestTest, CountsCharactersNotUnits)
{
    // 512 characters outside the basic plane are 1024 UTF-16 units: accepted.
    QString id;
    // Each pass appends one character stored as a surrogate pair, so size() ends at 1024 and a
    // limit based on it would refuse this id.
    for (int i = 0; i < 512; ++i)
        id += QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_TRUE(fw::parseObservationRequest({"--external-observation-check", id, "--observation-profile", "/p"}));
}

} // namespace
