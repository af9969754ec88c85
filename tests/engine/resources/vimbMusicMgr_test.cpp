// The music manager over the sound group's silent mix (no output device), which runs with
// the tick clock that the test advances by hand.
#include <gtest/gtest.h>

#include <optional>

#include "engine/resources/vimbMusicMgr.h"
#include "engine/resources/vimbResMgr.h"
#include "engine/system/VIMB_Impl.h"
#include "support/AudioOutput.h"
#include "support/ScratchFolder.h"
#include "support/SoundData.h"
#include "support/SystemFixture.h"

namespace {

using namespace testsound;

class MusicMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ChooseAudioOutput(AudioOutput::NoDevice)) GTEST_SKIP() << "this process already chose its audio output";
        guard.emplace(1024, 768, false);
        sys = guard->impl();
        ASSERT_TRUE(sys->InitSound());
        ASSERT_TRUE(sys->MountFileSystem(files.Path().c_str(), nullptr));
        files.Write("menu.ogg", EncodeOggTone(1, 22050, 330, 4.0));
        files.Write("map.ogg", EncodeOggTone(1, 22050, 440, 4.0));
        files.Write("jingle.ogg", EncodeOggTone(1, 22050, 550, 0.3));
        files.Write("music.vrc", "MUSIC menu { FILENAME = menu.ogg }\nMUSIC map { FILENAME = map.ogg }\n"
                                 "MUSIC jingle { FILENAME = jingle.ogg }\n");
        res.emplace("music.vrc");
        menu = res->GetMusic("menu");
        map = res->GetMusic("map");
        ASSERT_NE(menu, 0);
        ASSERT_NE(map, 0);
    }
    void TearDown() override
    {
        res.reset();
        if (sys) sys->ShutdownSound();
    }
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            platform::AdvanceClock(10);
            sys->UpdateSound(0.01f);
        }
    }

    std::optional<testsupport::SystemGuard> guard;
    VIMB_Impl* sys = nullptr;
    ScratchFolder files;
    std::optional<vimbResMgr> res;
    int32_t menu = 0, map = 0;
};

TEST_F(MusicMgr, APlayingTrackIsNotStartedAgain)
{
    vimbMusicMgr mm(&*res);
    mm.Play("menu", true, 0);
    EXPECT_TRUE(sys->IsMusicPlaying(menu));
    Run(200);
    mm.Play("menu", true, 0);
    EXPECT_EQ(mm.entries.Count(), 1);

    // A track fading out still counts as playing: Play leaves the fade alone, where the
    // system's own PlayMusic would turn it into a fade in.
    mm.Stop("menu", 1);
    Run(300);
    mm.Play("menu", true, 1);
    EXPECT_EQ(mm.entries.Count(), 1);
    Run(1000);
    EXPECT_FALSE(sys->IsMusicPlaying(menu));

    // Once it has stopped, Play starts it afresh and forgets the old entry.
    mm.Play("menu", true, 0);
    EXPECT_TRUE(sys->IsMusicPlaying(menu));
    EXPECT_FALSE(sys->IsMusicFading(menu));
    EXPECT_EQ(mm.entries.Count(), 1);
}

TEST_F(MusicMgr, StopGoesByExactNameAndFinishedEntriesAreDropped)
{
    vimbMusicMgr mm(&*res);
    mm.Play("menu", true, 0);
    mm.Play("map", true, 0);
    mm.Play("jingle", false, 0);
    mm.Play("unknown", true, 0);  // no such track: nothing plays, the entry goes next time
    EXPECT_EQ(mm.entries.Count(), 4);
    mm.Stop("Menu", 0);  // names are compared case-sensitively
    mm.Stop("map", 0);
    EXPECT_TRUE(sys->IsMusicPlaying(menu));
    EXPECT_FALSE(sys->IsMusicPlaying(map));
    EXPECT_EQ(mm.entries.Count(), 3);  // map stays until the next look
    Run(600);                          // the jingle runs out
    mm.DropFinished();
    ASSERT_EQ(mm.entries.Count(), 1);
    EXPECT_EQ(mm.entries.items[0]->name, "menu");
    EXPECT_EQ(mm.entries.items[0]->id, menu);
}

TEST_F(MusicMgr, DeletingTheManagerLeavesTheMusicPlaying)
{
    {
        vimbMusicMgr mm(&*res);
        TheMusicMgr = &mm;
        mm.Play("map", true, 0);
    }
    EXPECT_EQ(TheMusicMgr, nullptr);
    EXPECT_TRUE(sys->IsMusicPlaying(map));
}

TEST_F(MusicMgr, ResourceItemsLoadSoundsOnceAndFreeThem)
{
    files.Write("click.wav", MakeWav(1, 16, 22050, Tone(1, 22050, 440, 0.1)));
    files.Write("sounds.vrc", "SOUND click, 5 { FILENAME = click.wav }\nSOUND gone, 5 { FILENAME = gone.wav }\n");
    {
        vimbResMgr r("sounds.vrc");
        EXPECT_TRUE(r.LoadNext(5));
        EXPECT_TRUE(r.LoadNext(5));
        EXPECT_FALSE(r.LoadNext(5));
        int32_t id = r.GetSound("click");
        ASSERT_NE(id, 0);
        EXPECT_EQ(r.GetSound("click"), id);
        EXPECT_NE(r.GetSound("gone"), id);  // the sound group gives a missing file a silent sample
        r.FreeGroup(5, true);
        sys->PlaySample(id, false);
        EXPECT_FALSE(sys->IsSamplePlaying(id));  // freed
    }
}

}  // namespace
