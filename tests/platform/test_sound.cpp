// The synthesiser's effect tables and the mixer: lengths, levels, the pan of each channel, a
// mix of every channel at once, muting and the replacement of an effect on its channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "rules/game_events.h"
#include "rules/pills.h"

namespace {

// Queues game events, pulls mixed frames out of the mixer and compares them with the effect
// tables. sound() only queues a list; the effects are heard when mix() asks for frames, so tests
// queue first and mix afterwards. Mixing also moves time on: a short mix leaves an effect half
// played, one of MIX_FRAMES outlasts it. Tables, mute flag and mixer are shared by the whole
// process, so the fixture sets up all three before each test, and a test may reset the mixer again
// between runs.
constexpr int HALF_SCALE = 16384;  // -6 dBFS
constexpr int FULL_SCALE = 32767;

// The longest effect, and then some silence.
constexpr int MIX_FRAMES = SOUND_RATE;

// Widening to int lets -32768 give 32768, which 16 bits could not hold. An empty vector gives 0,
// the same as silence.
int peak(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (const std::int16_t s : samples) {
        loudest = std::max(loudest, std::abs(int{s}));
    }
    return loudest;
}

std::vector<std::int16_t> mix(int frames = MIX_FRAMES) {
    // Two samples a frame, left then right. Filling with 1 and not 0 makes silence provable: a
    // mixer that left the buffer untouched would give a peak of 1.
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames), 1);
    mix_sound(out.data(), frames);
    return out;
}

// Every other sample of a stereo mix, from the left (0) or the right (1).
std::vector<std::int16_t> side(const std::vector<std::int16_t>& stereo, int which) {
    std::vector<std::int16_t> one;
    for (std::size_t k = static_cast<std::size_t>(which); k < stereo.size(); k += 2) {
        one.push_back(stereo[k]);
    }
    return one;
}

void sound(std::initializer_list<GameEvent> events) {
    GameEventList list{};
    for (const GameEvent& e : events) {
        list.events[list.count++] = e;
    }
    queue_sound_events(list);
}

class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        render_sound_effects();
        // A mute or a half-played effect left by an earlier test must not reach the next one.
        set_sound_muted(false);
        reset_sound_mixer();
    }
};

std::vector<std::int16_t> effect(SoundEffect e) {
    const auto samples = sound_effect_samples(e);
    return {samples.begin(), samples.end()};
}

TEST_F(Sound, EffectsAreShortAudibleUnderTheirPeakAndEndInSilence) {
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
        SCOPED_TRACE(e);
        const std::vector<std::int16_t> samples = effect(static_cast<SoundEffect>(e));
        ASSERT_EQ(static_cast<int>(samples.size()),
                  sound_effect_length(static_cast<SoundEffect>(e)));
        EXPECT_GE(samples.size(), static_cast<std::size_t>(SOUND_RATE / 20));      // 50 ms
        // Multiplying before dividing matters in integer arithmetic: 7 / 10 on its own would be 0.
        // The bound also keeps each table shorter than MIX_FRAMES, so a default mix() hears an
        // effect out.
        EXPECT_LE(samples.size(), static_cast<std::size_t>(SOUND_RATE * 7 / 10));  // 700 ms
        EXPECT_LE(peak(samples), SOUND_EFFECT_PEAK);
        EXPECT_GE(peak(samples), SOUND_EFFECT_PEAK / 3);
        EXPECT_EQ(samples.front(), 0) << "starts with a click";
        EXPECT_LE(std::abs(int{samples.back()}), SOUND_EFFECT_PEAK / 100) << "ends with a click";
    }
}

TEST_F(Sound, EveryEffectSoundsDifferent) {
    for (int a = 0; a < SOUND_EFFECT_COUNT; ++a) {
        for (int b = a + 1; b < SOUND_EFFECT_COUNT; ++b) {
            EXPECT_NE(effect(static_cast<SoundEffect>(a)), effect(static_cast<SoundEffect>(b)))
                << a << " and " << b;
        }
    }
}

TEST_F(Sound, IdleMixerIsSilence) {
    EXPECT_EQ(peak(mix()), 0);
}

// Player 1 sounds louder on the left, player 2 on the right, the game in the middle.
TEST_F(Sound, LoneEffectIsItsTableOnItsChannelsPan) {
    struct Case {
        int player;
        bool louder_left;
        bool louder_right;
    };
    for (const Case c :
         {Case{0, true, false}, Case{1, false, true}, Case{GAME_EVENT_NO_PLAYER, false, false}}) {
        SCOPED_TRACE(c.player);
        sound({{static_cast<std::int8_t>(c.player), GameEventKind::energy_exhausted, 0}});
        const std::vector<std::int16_t> out = mix();
        const std::vector<std::int16_t> table = effect(SoundEffect::energy_exhausted);
        const std::vector<std::int16_t> left = side(out, 0);
        const std::vector<std::int16_t> right = side(out, 1);
        // The louder side is the table, then silence; the other side is the table scaled down.
        std::vector<std::int16_t> expected = table;
        // The table lasts at most 0.7 s and the mix 1 s, so this pads with zeros, and the
        // comparison also proves that nothing follows the effect.
        expected.resize(left.size());
        EXPECT_EQ(c.louder_right ? right : left, expected);
        const std::vector<std::int16_t>& quieter = c.louder_right ? left : right;
        for (std::size_t k = 0; k < quieter.size(); ++k) {
            ASSERT_LE(std::abs(int{quieter[k]}), std::abs(int{expected[k]})) << k;
        }
        // For the event without a player both flags are false, so the two checks together demand
        // equal peaks: neither side may be louder.
        EXPECT_EQ(peak(left) > peak(right), c.louder_left);
        EXPECT_EQ(peak(right) > peak(left), c.louder_right);
        EXPECT_LE(std::max(peak(left), peak(right)), peak(table));
    }
}

TEST_F(Sound, PillTypesSoundTheirKindsEffect) {
    struct Case {
        int type;
        SoundEffect effect;
    };
    for (const Case c :
         {Case{PILL_LONGER, SoundEffect::pill_longer},
          Case{PILL_SURPRISE, SoundEffect::pill_surprise},
          Case{PILL_HEALTH, SoundEffect::pill_health}, Case{7, SoundEffect::pill_longer}}) {
        reset_sound_mixer();
        sound({{GAME_EVENT_NO_PLAYER, GameEventKind::pill_eaten, static_cast<short>(c.type)}});
        // Mixing exactly the effect's length leaves no tail to pad. An event without a player
        // reaches the left side at full level, so the samples equal the table one for one.
        const std::vector<std::int16_t> left = side(mix(sound_effect_length(c.effect)), 0);
        EXPECT_EQ(left, effect(c.effect)) << c.type;
    }
}

// The three channels, each with the same effect, for every effect: the sum of their peaks.
TEST_F(Sound, EveryChannelAtOnceStaysUnderMinusSixDecibelsAndNeverClips) {
    constexpr GameEventKind KINDS[] = {GameEventKind::snake_stopped, GameEventKind::energy_low,
                                       GameEventKind::energy_exhausted, GameEventKind::game_started,
                                       GameEventKind::level_changed};
    int loudest = 0;
    // Queues one kind for player 1, player 2 and the game in a single list, so that the three
    // effects start together and their peaks line up. The reset makes each kind start from an idle
    // mixer.
    auto all_channels = [&](GameEventKind kind, short detail) {
        reset_sound_mixer();
        sound({{0, kind, detail}, {1, kind, detail}, {GAME_EVENT_NO_PLAYER, kind, detail}});
        const std::vector<std::int16_t> out = mix();
        loudest = std::max(loudest, peak(out));
        EXPECT_LT(peak(out), FULL_SCALE);
    };
    for (const GameEventKind kind : KINDS) {
        all_channels(kind, 1);
    }
    for (short type = 0; type < PILL_TYPE_COUNT; ++type) {
        all_channels(GameEventKind::pill_eaten, type);
    }
    EXPECT_LE(loudest, HALF_SCALE);
    EXPECT_GE(loudest, HALF_SCALE / 2);  // the channels really did sound together
}

TEST_F(Sound, BothPlayersSoundTogether) {
    sound({{0, GameEventKind::pill_eaten, PILL_HEALTH}, {1, GameEventKind::snake_stopped, 54}});
    const int frames = sound_effect_length(SoundEffect::pill_health);
    const std::vector<std::int16_t> both = mix(frames);
    reset_sound_mixer();
    sound({{0, GameEventKind::pill_eaten, PILL_HEALTH}});
    const std::vector<std::int16_t> one = mix(frames);
    EXPECT_NE(both, one);
}

TEST_F(Sound, NewEffectOnAChannelReplacesTheOldOne) {
    sound({{0, GameEventKind::energy_exhausted, 0}});
    // Starts the first effect and leaves it unfinished, so the next event finds the channel busy.
    mix(100);
    sound({{0, GameEventKind::pill_eaten, PILL_LONGER}});
    const int frames = sound_effect_length(SoundEffect::pill_longer);
    // The extra 1000 frames would reveal the old effect if it carried on after the new one.
    const std::vector<std::int16_t> out = mix(frames + 1000);
    const std::vector<std::int16_t> left = side(out, 0);
    EXPECT_TRUE(
        std::equal(left.begin(), left.begin() + frames, effect(SoundEffect::pill_longer).begin()));
    EXPECT_EQ(peak({left.begin() + frames, left.end()}), 0);
}

TEST_F(Sound, MutedMixIsSilenceAndDropsWhatWasPlaying) {
    sound({{0, GameEventKind::energy_exhausted, 0}});
    mix(100);
    set_sound_muted(true);
    sound({{1, GameEventKind::game_started, 2}});
    EXPECT_EQ(peak(mix()), 0);
    set_sound_muted(false);
    EXPECT_EQ(peak(mix()), 0) << "effects from the muted time came back";
    toggle_sound();
    sound({{1, GameEventKind::game_started, 2}});
    EXPECT_EQ(peak(mix()), 0) << "M did not mute";
    toggle_sound();
    sound({{1, GameEventKind::game_started, 2}});
    EXPECT_GT(peak(mix()), 0) << "M did not turn the sound back on";
}

TEST_F(Sound, RingDropsWhatItCannotHoldAndKeepsWorking) {
    // No mix comes between the events, so nothing drains the queue while it fills.
    for (int k = 0; k < 100; ++k) {
        sound({{0, GameEventKind::pill_eaten, PILL_LONGER}});
    }
    EXPECT_GT(peak(mix()), 0);
    sound({{1, GameEventKind::snake_stopped, 54}});
    // The one-second mix before has outlasted the pill's effect, so a peak here comes from the new
    // event, on player 2's louder side.
    EXPECT_GT(peak(side(mix(), 1)), 0);
}

}  // namespace
