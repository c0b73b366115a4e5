// Teaching an unknown pad: finding the input that moved, and the mapping
// line that SDL reads back.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/game_pads.h"
#include "platform/pad_mapping.h"
#include "virtual_pad.h"

namespace {

using platform::PadInput;
using platform::RawPadState;
using Kind = PadInput::Kind;

TEST(PadMapping, MovedInput) {
  // Rest: three buttons up, a hat centred, a stick in the middle and a
  // trigger resting at one end.
  const RawPadState rest{{false, false, true}, {0, 0, -32768}, {0}};
  const struct {
    const char* what;
    RawPadState now;
    std::optional<PadInput> want;
    const char* text;
  } cases[] = {
      {"nothing moved", rest, std::nullopt, ""},
      {"a button held at rest stays unseen", {{false, false, true}, {100, -100, -32000}, {0}}, std::nullopt, ""},
      {"button", {{false, true, true}, {0, 0, -32768}, {0}}, PadInput{Kind::kButton, 1}, "b1"},
      {"buttons before axes", {{true, false, true}, {32767, 0, -32768}, {0}}, PadInput{Kind::kButton, 0}, "b0"},
      {"hat", {{false, false, true}, {0, 0, -32768}, {SDL_HAT_DOWN}}, PadInput{Kind::kHat, 0, SDL_HAT_DOWN}, "h0.4"},
      {"hat pushed two ways takes one",
       {{false, false, true}, {0, 0, -32768}, {SDL_HAT_RIGHTDOWN}},
       PadInput{Kind::kHat, 0, SDL_HAT_RIGHT},
       "h0.2"},
      {"stick short of half-way", {{false, false, true}, {16383, 0, -32768}, {0}}, std::nullopt, ""},
      {"stick half-way right", {{false, false, true}, {16384, 0, -32768}, {0}}, PadInput{Kind::kAxis, 0, 0, 1}, "+a0"},
      {"stick up", {{false, false, true}, {0, -32768, -32768}, {0}}, PadInput{Kind::kAxis, 1, 0, -1}, "-a1"},
      {"trigger from its end", {{false, false, true}, {0, 0, 32767}, {0}}, PadInput{Kind::kAxis, 2}, "a2"},
  };
  for (const auto& c : cases) {
    const std::optional<PadInput> got = platform::MovedInput(rest, c.now);
    EXPECT_EQ(got, c.want) << c.what;
    if (got) {
      EXPECT_EQ(platform::InputText(*got), c.text) << c.what;
    }
  }
  // A trigger resting at the top end reads backwards.
  const std::optional<PadInput> upside = platform::MovedInput({{}, {32767}, {}}, {{}, {-32768}, {}});
  ASSERT_TRUE(upside);
  EXPECT_EQ(platform::InputText(*upside), "a0~");
  // A stick's field takes the whole axis, backwards when it moved the other way.
  EXPECT_EQ(platform::InputText(platform::AsWholeAxis(PadInput{Kind::kAxis, 3, 0, 1})), "a3");
  EXPECT_EQ(platform::InputText(platform::AsWholeAxis(PadInput{Kind::kAxis, 3, 0, -1})), "a3~");
  EXPECT_EQ(platform::InputText(platform::AsWholeAxis(PadInput{Kind::kButton, 3})), "b3");
}

TEST(PadMapping, LineAndFile) {
  const QString line = platform::MappingLine("0300abcd", "My, pad\n",
                                             {{"a", PadInput{Kind::kButton, 2}}, {"dpup", PadInput{Kind::kHat, 0, 1}}});
  EXPECT_EQ(line, "0300abcd,My pad,a:b2,dpup:h0.1,platform:Linux,");
  EXPECT_EQ(platform::MappingLine("0300abcd", ",", {}), "0300abcd,Game pad,platform:Linux,");
  // The pad's old line gives way; other lines, comments and blank lines stay.
  const QByteArray file = "# mine\r\n0300ABCD,old,a:b0,\n\nffff,other,a:b1,";
  EXPECT_EQ(platform::WithMappingLine(file, line),
            "# mine\r\n\nffff,other,a:b1,\n0300abcd,My pad,a:b2,dpup:h0.1,platform:Linux,\n");
  EXPECT_EQ(platform::WithMappingLine({}, line), line.toLatin1() + '\n');
}

// Every button JOY knows has a field SDL reads back; the line the wizard
// writes for a pad makes it recognised, reading through the line.
TEST(PadMapping, SdlReadsTheLineBack) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  VirtualPad pad(0x100, SDL_JOYSTICK_TYPE_UNKNOWN, 3, 12, 1, "taught pad");
  ASSERT_TRUE(pad.handle) << SDL_GetError();
  {
    SystemGamePads pads;
    const int id = SDL_NumJoysticks() - 1;
    ASSERT_FALSE(pads.Describe(id).recognised);
    std::vector<platform::PadBinding> bindings;
    for (int b = 0; b < kPadButtonCount; ++b) {
      ASSERT_FALSE(platform::ButtonMappingField(b).isEmpty()) << b;
      // Button 1 on the pad's last button, the rest backwards; RT on an axis.
      const PadInput input = b == 11 ? PadInput{Kind::kAxis, 2} : PadInput{Kind::kButton, 11 - b};
      bindings.push_back({platform::ButtonMappingField(b), input});
    }
    bindings.push_back({"dpleft", PadInput{Kind::kHat, 0, SDL_HAT_LEFT}});
    bindings.push_back({"leftx", PadInput{Kind::kAxis, 0}});
    bindings.push_back({"lefty", PadInput{Kind::kAxis, 1, 0, 0, true}});
    const QString line = platform::MappingLine(pads.Describe(id).guid, pads.Describe(id).name, bindings);
    ASSERT_GE(SDL_GameControllerAddMapping(line.toUtf8().constData()), 0) << SDL_GetError();
    JoyInfo info;
    ASSERT_TRUE(pads.joyGetPos(id, info));
    EXPECT_TRUE(pads.Describe(id).recognised);
    pad.Button(11, true);
    pad.Axis(2, 32767);
    pad.Hat(SDL_HAT_LEFT);
    pad.Axis(1, -32768);  // backwards: down
    ASSERT_TRUE(pads.joyGetPos(id, info));
    EXPECT_EQ(info.buttons, 1u | 1u << 11);
    EXPECT_EQ(info.x, 0u);
    EXPECT_EQ(info.y, 65535u);
  }
  pad.Unplug();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
