#pragma once
// How the tests print the program's named codes and pictures when a check fails: a code by its
// name and number ("GameType::PublicPoll (0)"), a picture by its size, format and a digest of its
// pixels (a small one pixel by pixel), where GoogleTest would print the bytes of the object.
// GoogleTest finds these printers beside the types they print (PrintTo); every test source sees
// them through the tests' support header, which declares the codes without their headers.

#include <cstdint>
#include <iosfwd>
#include <string>

class QImage;

enum class GameType : int32_t;
enum class WizardKind : int32_t;
enum class DrawMode : int32_t;
enum class SessionMode : int32_t;
enum class GameDisplay : int32_t;
enum class PlayMode : int32_t;
enum class WindowMode;
enum class AnalysisDisplay : uint8_t;
enum class AnalysisGrouping : uint8_t;
enum class RegisterLayout : int8_t;
enum class ResultDisplay : int32_t;
enum class SignInMode;
enum class TextEntryMode : int32_t;
enum class KV2InPacket : uint8_t;
enum class KV2DataKind : uint8_t;
enum class KV2Status : uint8_t;
enum class KV2OutPacket : uint8_t;
enum class KV2Instruction : uint8_t;
enum class FirstGenCommand : uint8_t;
enum class FirstGenSwitch : uint8_t;
enum class FirstGenMessage : uint8_t;
enum class TindrelCommand : uint8_t;
enum class FirmwareUpdateMode;
enum class FirmwareCheck;
enum class GameScreen : int32_t;
enum class TileAnswer : int32_t;
enum class TileHold : int32_t;
enum class ChipPlace : int32_t;

void PrintTo(GameType value, std::ostream* os);
void PrintTo(WizardKind value, std::ostream* os);
void PrintTo(DrawMode value, std::ostream* os);
void PrintTo(SessionMode value, std::ostream* os);
void PrintTo(GameDisplay value, std::ostream* os);
void PrintTo(PlayMode value, std::ostream* os);
void PrintTo(WindowMode value, std::ostream* os);
void PrintTo(AnalysisDisplay value, std::ostream* os);
void PrintTo(AnalysisGrouping value, std::ostream* os);
void PrintTo(RegisterLayout value, std::ostream* os);
void PrintTo(ResultDisplay value, std::ostream* os);
void PrintTo(SignInMode value, std::ostream* os);
void PrintTo(TextEntryMode value, std::ostream* os);
void PrintTo(KV2InPacket value, std::ostream* os);
void PrintTo(KV2DataKind value, std::ostream* os);
void PrintTo(KV2Status value, std::ostream* os);
void PrintTo(KV2OutPacket value, std::ostream* os);
void PrintTo(KV2Instruction value, std::ostream* os);
void PrintTo(FirstGenCommand value, std::ostream* os);
void PrintTo(FirstGenSwitch value, std::ostream* os);
void PrintTo(FirstGenMessage value, std::ostream* os);
void PrintTo(TindrelCommand value, std::ostream* os);
void PrintTo(FirmwareUpdateMode value, std::ostream* os);
void PrintTo(FirmwareCheck value, std::ostream* os);
void PrintTo(GameScreen value, std::ostream* os);
void PrintTo(TileAnswer value, std::ostream* os);
void PrintTo(TileHold value, std::ostream* os);
void PrintTo(ChipPlace value, std::ostream* os);
void PrintTo(const QImage& image, std::ostream* os);

// The bare name of a code ("PublicPoll"), for the records tests keep of what the program asked;
// a number no name has gives the number.
std::string NameOf(GameType value);
std::string NameOf(WizardKind value);
std::string NameOf(DrawMode value);
std::string NameOf(SessionMode value);
std::string NameOf(GameDisplay value);
std::string NameOf(PlayMode value);
std::string NameOf(WindowMode value);
std::string NameOf(AnalysisDisplay value);
std::string NameOf(AnalysisGrouping value);
std::string NameOf(RegisterLayout value);
std::string NameOf(ResultDisplay value);
std::string NameOf(SignInMode value);
std::string NameOf(TextEntryMode value);
std::string NameOf(KV2InPacket value);
std::string NameOf(KV2DataKind value);
std::string NameOf(KV2Status value);
std::string NameOf(KV2OutPacket value);
std::string NameOf(KV2Instruction value);
std::string NameOf(FirstGenCommand value);
std::string NameOf(FirstGenSwitch value);
std::string NameOf(FirstGenMessage value);
std::string NameOf(TindrelCommand value);
std::string NameOf(FirmwareUpdateMode value);
std::string NameOf(FirmwareCheck value);
