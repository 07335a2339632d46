// The worker process reaches the controller's generic runs through the
// worker operations, as it finds them on the controller it was given; each
// run ends the process, whether it refuses or finishes.
#include "connection_controller_fixture.h"

#include "core/store/external_worker_operations.h"

using namespace fw;
using namespace fw::testing;

namespace {

class ConnectionWorkerModesTest : public ConnectionControllerFixture {
protected:
    static Json generic(const char* id)
    {
        return Json{{"id", id}, {"source_platform", "Mathmatize"}, {"reader_kind", "generic"}};
    }
};

TEST_F(ConnectionWorkerModesTest, EachGenericRunEndsTheProcessOnce)
{
    using Run = void (ExternalWorkerOperations::*)(const QString&, std::function<void()>);
    struct Case {
        const char* name;
        Run run;
        const char* id;
        QStringList actions;
    };
    const Case cases[] = {
        // The probe reads the platform once and reports what it found.
        {"probe", &ExternalWorkerOperations::runGenericIdentityProbe, "g", {"generic_probe_result"}},
        // A connection that waits for no resumed session is refused.
        {"resume", &ExternalWorkerOperations::resumePendingConnectionOrQuit, "g", {}},
        // An undated generic platform is prepared and the run ends.
        {"public connect", &ExternalWorkerOperations::prepareGenericConnectionForWorker, "g", {"prepare_generic"}},
        // An unknown connection is refused before any engine action.
        {"probe of an unknown id", &ExternalWorkerOperations::runGenericIdentityProbe, "nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        writeRegistry({generic("g")});
        scripts = {readsPage("course", "S")};
        std::unique_ptr<fw::ExternalConnectionController> controller = makeController();
        auto* worker = dynamic_cast<ExternalWorkerOperations*>(controller.get());
        ASSERT_NE(worker, nullptr) << "the worker would end without running anything";
        int terminations = 0;
        (worker->*c.run)(QString::fromLatin1(c.id), [&] { ++terminations; });
        settle([&] { return terminations > 0; }, "the process to end");
        settleIdle();
        EXPECT_EQ(terminations, 1);
        EXPECT_EQ(actions(), c.actions);
    }
}

} // namespace
