// The player's settings, the pause and the game's sounds at its moments: settings kept through the
// world-change wipe, "start over" and a restart; haptics silent with vibration off; pausing (by the
// button or by going to the background) holding game time and the payment loops; effects heard when
// a station is paid and opened, and not with sound off.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameTypes.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "flow/NextLevel.h"
#include "flow/PauseMenu.h"
#include "flow/SettingsPanel.h"
#include "flow/WelcomeBack.h"
#include "game/TriggerArea.h"
#include "items/ItemsFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/DataTestSupport.h"
#include "platform/scene/GameObject.h"
#include "stations/LockStateHandler.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A two-world build list; each world has a game manager, the pause menu with its settings panel, and
// its music.
struct SettingsWorlds {
  test::TempData data;
  std::string settingsPath = data.Path("save.settings.json");
  World world{Config()};

  WorldConfig Config() {
    WorldConfig c = data.Config();
    c.settings = std::make_unique<SettingsFile>(settingsPath);
    return c;
  }
  SettingsWorlds() {
    RegisterGameTypes();
    const char* scene = R"({"objects": [
      {"id": "game", "components": [{"type": "GameManager", "MainSceneName": "%"}]},
      {"id": "menu", "components": [{"type": "PauseMenu", "settingsPanel": "@settings"}]},
      {"id": "settings", "active": false, "components": [{"type": "SettingsPanel"}]},
      {"id": "music", "components": [{"type": "WorldMusic", "track": "cellblock"}]}]})";
    for (int n = 0; n < 2; ++n) {
      std::string text = scene;
      text.replace(text.find('%'), 1, "W" + std::to_string(n));
      data.Write("worlds/W" + std::to_string(n) + ".json", text);
    }
    data.Write("build.json", R"({"scenes": ["worlds/W0.json", "worlds/W1.json"], "layers": ["Default"], "tags": []})");
    Diagnostics diag;
    EXPECT_NE(world.GetSystem<SceneManager>().LoadSceneNow(0, diag), nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(FRAME);
  }
  template <class T>
  T& Find() {
    T* t = world.FindObjectOfType<T>(true);
    EXPECT_NE(t, nullptr);
    return *t;
  }
};

TEST(Settings, SurviveTheWorldChangeWipeStartingOverAndARestart) {
  SettingsWorlds w;
  w.Frames(2);
  w.Find<PauseMenu>().OpenSettings();
  SettingsPanel& panel = w.Find<SettingsPanel>();
  panel.ToggleMusic();
  panel.ToggleVibration();
  panel.ToggleBatterySaver();
  const Settings chosen{true, false, false, true};
  EXPECT_EQ(w.world.settings().values, chosen);
  EXPECT_FALSE(w.world.GetSystem<AudioSystem>().musicOn());
  EXPECT_EQ(w.world.time().targetFrameRate, 30);

  // The world exit's load and wipe: the settings hold, and the next world plays by them.
  w.world.store().SetInt("Coins", 40);
  Store& store = w.world.store();
  w.world.GetSystem<SceneManager>().LoadScene(1, [&store] {
    store.DeleteAll();
    store.SetInt(NextLevel::WORLD_SAVEKEY, 1);
  });
  w.Frames(2);
  EXPECT_EQ(w.world.activeScene().buildIndex(), 1);
  EXPECT_FALSE(w.world.store().HasKey("Coins"));
  EXPECT_EQ(w.world.settings().values, chosen);
  EXPECT_EQ(w.world.time().targetFrameRate, 30);

  // Start over: asked first; confirmed, the progress (the world reached included) goes, the settings stay.
  w.world.store().SetInt("Coins", 12);
  w.Find<PauseMenu>().OpenSettings();
  SettingsPanel& again = w.Find<SettingsPanel>();
  again.AskStartOver();
  again.StartOver();
  w.Frames(2);
  EXPECT_EQ(w.world.activeScene().buildIndex(), 0);
  EXPECT_FALSE(w.world.store().HasKey("Coins"));
  EXPECT_FALSE(w.world.store().HasKey("WORLD"));
  EXPECT_EQ(w.world.time().timeScale, 1.0f);  // the settings' pause does not follow into the new start
  EXPECT_EQ(w.world.settings().values, chosen);

  // A restart reads them back from the file beside the save.
  SettingsFile next(w.settingsPath);
  std::string error;
  ASSERT_TRUE(next.Load(error)) << error;
  EXPECT_EQ(next.values, chosen);
}

struct HapticsRig {
  RecordingHaptics* haptics = nullptr;
  World world{Config()};
  WorldConfig Config() {
    auto h = std::make_unique<RecordingHaptics>();
    haptics = h.get();
    WorldConfig c;
    c.haptics = std::move(h);
    return c;
  }
  HapticsRig() { world.CreateObject("game").AddComponent<GameManager>(); }
};

TEST(Settings, HapticsAreSilentWithVibrationOff) {
  for (const bool vibration : {true, false}) {
    HapticsRig r;
    r.world.settings().values.vibration = vibration;
    for (int f = 0; f < 30; ++f) {
      GameManager::VIB_Success_Instance();
      GameManager::VIB_Light();
      r.world.Step(FRAME);
    }
    if (vibration)
      EXPECT_GT(r.haptics->pulses.size(), 20u);
    else
      EXPECT_TRUE(r.haptics->pulses.empty());
  }
}

// A lock station of 20 soap with the player standing on it carrying 20, a pause menu with its panel,
// and the time noted for the welcome-back earnings.
struct PausedStation : test::ItemsWorld {
  RecordingAudio* audio = nullptr;
  Player& player = MakePlayer();
  LockStateHandler* station = nullptr;
  PauseMenu* menu = nullptr;
  GameObject* panel = nullptr;

  PausedStation() {
    auto a = std::make_unique<RecordingAudio>();
    audio = a.get();
    world.SetAudio(std::move(a));
    world.CreateObject("game").AddComponent<GameManager>();
    for (int i = 0; i < 20; ++i) player.m_inventory->AddNewItem(*templates[0]);
    world.BeginConstruction();
    GameObject& g = world.CreateObject("station");
    GameObject& point = world.CreateObject("point", &g.transform());
    TriggerArea* zone = world.CreateObject("zone", &g.transform()).AddComponent<TriggerArea>();
    station = g.AddComponent<LockStateHandler>();
    station->fromTrans = &point.transform();
    station->PrixCount = 20;
    station->currency = templates[0];
    station->triggerArea = zone;
    GameObject& m = world.CreateObject("menu");
    panel = &world.CreateObject("pause_panel", &m.transform());
    panel->SetActive(false);
    menu = m.AddComponent<PauseMenu>();
    menu->pausePanel = panel;
    m.AddComponent<WelcomeBack>();
    world.EndConstruction();
    Frames(1);
    zone->Enter(player.gameObject());
  }
  int Heard(Sfx sfx) {
    const int id = world.GetSystem<AudioSystem>().FindSound(sounds::Name(sfx));
    int n = 0;
    for (const auto& v : audio->voices) n += v.sound == id ? 1 : 0;
    return n;
  }
};

TEST(Pause, HoldsGameTimeAndThePaymentLoopsUntilResumed) {
  PausedStation w;
  w.Seconds(1.0f);
  const int paying = w.station->currentPaid;
  ASSERT_LT(paying, 20);
  ASSERT_GT(paying, 0);
  w.menu->Pause();
  EXPECT_TRUE(w.panel->activeSelf());
  const double gameTime = w.world.time().time;
  w.Seconds(5.0f);
  EXPECT_EQ(w.world.time().time, gameTime);
  EXPECT_EQ(w.station->currentPaid, paying);
  w.menu->Resume();
  EXPECT_FALSE(w.panel->activeSelf());
  w.Seconds(10.0f);
  EXPECT_EQ(w.station->currentPaid, 0);
  EXPECT_FALSE(w.station->IsLocked);
}

TEST(Pause, GoingToTheBackgroundSavesThenPausesAndTheReturnShowsThePanel) {
  PausedStation w;
  w.Seconds(0.5f);
  WelcomeBack::Clock = [] { return std::int64_t{1'700'000'000}; };
  w.world.SetApplicationPaused(true);
  EXPECT_EQ(w.world.store().GetString(WelcomeBack::LastSaveKEY), "1700000000");
  EXPECT_TRUE(w.menu->isPaused);
  w.world.SetApplicationPaused(false);
  w.Seconds(1.0f);
  EXPECT_TRUE(w.menu->isPaused);  // the player resumes from the panel
  EXPECT_TRUE(w.panel->activeSelf());
  EXPECT_EQ(w.world.time().timeScale, 0.0f);
}

TEST(GameSounds, AStationPaidAndOpenedIsHeardOnceAPayAndOnceOpenAndNotWithSoundOff) {
  for (const bool sound : {true, false}) {
    PausedStation w;
    w.world.settings().values.sound = sound;
    w.world.GetSystem<AudioSystem>().SetSoundOn(sound);
    w.Seconds(12.0f);
    ASSERT_FALSE(w.station->IsLocked);
    if (sound) {
      EXPECT_GE(w.Heard(Sfx::Pay), 5);   // twenty bars landing: limited, but heard
      EXPECT_LE(w.Heard(Sfx::Pay), 20);
      EXPECT_EQ(w.Heard(Sfx::StationOpen), 1);
    } else {
      EXPECT_TRUE(w.audio->voices.empty());
    }
  }
}

}  // namespace
}  // namespace cb
