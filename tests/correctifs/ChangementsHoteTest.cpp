#include <juce_audio_plugin_client/VST3/juce_VST3HostParameterChanges.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Holds every thread until all have arrived, so that they are all inside at once.
    class Rendezvous
    {
    public:
        explicit Rendezvous (int n) : attendus (n) {}

        void attendre()
        {
            std::unique_lock<std::mutex> verrou (m);
            const int tour = tours;
            if (++arrives == attendus)
            {
                arrives = 0;
                ++tours;
                cv.notify_all();
                return;
            }
            cv.wait (verrou, [&] { return tours != tour; });
        }

    private:
        std::mutex m;
        std::condition_variable cv;
        const int attendus;
        int arrives = 0, tours = 0;
    };
}

// The wrapper applies a host's value inside a Setter and asks isFromHost when the value comes
// back to it, so as not to send it back to the host. More threads than the wrapper has
// slots for, all inside at once: each must still see its own change as the host's, and a
// parameter no thread is changing must still report the plug-in's own changes.
TEST (CorrectifJuce, ThirtyTwoThreadsApplyingHostChangesAtOnceAreAllRecognised)
{
    constexpr int fils = 32, parametres = 11, libre = parametres - 1;
    juce::HostParameterChanges changements (parametres);
    Rendezvous tousDedans (fils + 1);
    std::vector<char> reconnu (fils, 0);

    std::vector<std::thread> groupe;
    for (int i = 0; i < fils; ++i)
        groupe.emplace_back ([&, i]
        {
            const juce::HostParameterChanges::Setter dedans (changements, i % libre);
            tousDedans.attendre();
            reconnu[(size_t) i] = changements.isFromHost (i % libre);
            tousDedans.attendre();
        });

    tousDedans.attendre();
    const bool libreVuCommeHote = changements.isFromHost (libre);
    tousDedans.attendre();
    for (auto& f : groupe)
        f.join();

    for (int i = 0; i < fils; ++i)
        EXPECT_TRUE (reconnu[(size_t) i]) << "thread " << i << " of " << fils;
    EXPECT_FALSE (libreVuCommeHote);
    for (int p = 0; p < parametres; ++p)
        EXPECT_FALSE (changements.isFromHost (p)) << "parameter " << p << " after every thread left";
}
