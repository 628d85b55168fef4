/*
 * Turns enum values and pictures into text that a person can read when a test fails. Each enum has
 * a constant table of its values and their names. PrintTo, the hook GoogleTest calls to print a
 * value, hands the table to Print, which writes type, name and number; NameOf hands it to Named,
 * which returns the name alone. A value with no row still comes out, as its number. PrintTo for a
 * QImage uses no table: it writes the picture's properties, a digest of its bytes and, for a small
 * picture, every pixel. No call changes anything that a later call reads.
 */
#include "support/Printers.h"

#include "document/GameDisplay.h"
#include "document/GameType.h"
#include "document/PlayMode.h"
#include "document/SessionMode.h"
#include "handsets/Firmware.h"
#include "handsets/FirstGenPacket.h"
#include "handsets/KV2InPacket.h"
#include "handsets/KV2OutPacket.h"
#include "handsets/TindrelPacket.h"
#include "results/AnalysisDisplay.h"
#include "results/ResultDisplay.h"
#include "session/Chip.h"
#include "session/SignInMode.h"
#include "session/TextEntryMode.h"
#include "ui/WindowMode.h"
#include "ui/results/RegisterLayout.h"
#include "wall/DrawMode.h"
#include "wall/WizardKind.h"

#include <QDebug>
#include <QImage>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>

namespace {

// The rows of one enum's table. Copying an initializer_list copies no rows, only a reference to
// the array behind it, so passing a table by value is cheap. That array lives as long as the list
// it was made for, which is why the tables are named constants at namespace scope and not
// temporaries that a function returns.
template <typename Code> using Names = std::initializer_list<std::pair<Code, const char*>>;

// Code is deduced from the value and from the table alike, so a call that pairs a value with
// another enum's table does not compile. The result is a string of its own, independent of the
// table.
template <typename Code> std::string Named(Code value, Names<Code> names) {
    // A plain search from the top: the first matching row wins. Should two enumerators ever share
    // a number, both would come out under the name of the upper row.
    for (const auto& [code, name] : names)
        if (code == value)
            return name;
    // No row matched, so the caller gets the bare number in decimal: a value of 200 without a row
    // gives "200". The caller gets no other sign that the name is unknown, and an empty table
    // would lead here for every value.
    return std::to_string(static_cast<long long>(value));
}

// Writes "Type::Name (n)" for a value with a row and "Type(n)" for one without: a KV2Status of
// 200, had it no row, would read "KV2Status(200)". The missing "::" tells the two apart at a
// glance. The type's name comes in as text because the template cannot spell it from Code.
template <typename Code> void Print(const char* type, Code value, Names<Code> names, std::ostream* os) {
    // Widened before it is streamed: an enum class has no stream output of its own, and one stored
    // in a byte would otherwise risk being written as a character instead of digits.
    const long long number = static_cast<long long>(value);
    for (const auto& [code, name] : names) {
        // The comparison is between enum values, not positions, so the order of the rows has no
        // effect on what is found.
        if (code == value) {
            *os << type << "::" << name << " (" << number << ")";
            return;
        }
    }
    *os << type << "(" << number << ")";
}

// A new enumerator needs a row added by hand, as the compiler does not notice a missing one. Until
// then PrintTo writes it as "GameType(n)" and NameOf returns only the digits. The same holds for
// the tables below.
const Names<GameType> kGameTypeNames = {
    {GameType::None, "None"},
    {GameType::PublicPoll, "PublicPoll"},
    {GameType::PrivatePoll, "PrivatePoll"},
    {GameType::Text, "Text"},
    {GameType::Number, "Number"},
    {GameType::Answer, "Answer"},
    {GameType::Joypad, "Joypad"},
    {GameType::JoypadAnswer, "JoypadAnswer"},
    {GameType::JoypadGrab, "JoypadGrab"},
    {GameType::Jump, "Jump"},
    {GameType::Pinball, "Pinball"},
    {GameType::SelfPaced, "SelfPaced"},
    {GameType::PublicQuiz, "PublicQuiz"},
    {GameType::PrivateQuiz, "PrivateQuiz"},
    {GameType::PublicOpinion, "PublicOpinion"},
    {GameType::PrivateOpinion, "PrivateOpinion"},
    {GameType::PublicMatch, "PublicMatch"},
    {GameType::PrivateMatch, "PrivateMatch"},
    {GameType::PublicRank, "PublicRank"},
    {GameType::PrivateRank, "PrivateRank"},
    {GameType::JoypadText, "JoypadText"},
};

// The left half of a row is checked by the compiler, the right half is only text. After renaming
// an enumerator the build stops at the left half, but an old string on the right would go on being
// printed.
const Names<WizardKind> kWizardKindNames = {
    {WizardKind::None, "None"},
    {WizardKind::BlankGrid, "BlankGrid"},
    {WizardKind::WordGrid, "WordGrid"},
    {WizardKind::RegionBoard, "RegionBoard"},
    {WizardKind::WordSearch, "WordSearch"},
    {WizardKind::GroupSort, "GroupSort"},
    {WizardKind::Columns, "Columns"},
    {WizardKind::MatchPairs, "MatchPairs"},
    {WizardKind::Quiz, "Quiz"},
    {WizardKind::Crossword, "Crossword"},
    {WizardKind::Track, "Track"},
    {WizardKind::Passage, "Passage"},
    {WizardKind::HiddenLetters, "HiddenLetters"},
    {WizardKind::Sequence, "Sequence"},
    {WizardKind::Sums, "Sums"},
    {WizardKind::RandomNumbers, "RandomNumbers"},
    {WizardKind::PictureGrid, "PictureGrid"},
    {WizardKind::Table, "Table"},
    {WizardKind::OpinionBoard, "OpinionBoard"},
    {WizardKind::StyledGrid, "StyledGrid"},
};

// PlainPrint stands before None here; rows may be in any order, and the numbers behind them may
// have gaps or be negative, since nothing indexes the table by value.
const Names<DrawMode> kDrawModeNames = {
    {DrawMode::PlainPrint, "PlainPrint"},
    {DrawMode::None, "None"},
    {DrawMode::Select, "Select"},
    {DrawMode::Mark, "Mark"},
    {DrawMode::Hide, "Hide"},
    {DrawMode::Peek, "Peek"},
    {DrawMode::ObjectSelect, "ObjectSelect"},
    {DrawMode::Pen, "Pen"},
    {DrawMode::Highlighter, "Highlighter"},
    {DrawMode::Shape, "Shape"},
    {DrawMode::Eraser, "Eraser"},
    {DrawMode::Text, "Text"},
    {DrawMode::Camera, "Camera"},
};

// Unused is a row like the others: a value that equals it is printed by that name, and only values
// outside the table fall back to a number.
const Names<SessionMode> kSessionModeNames = {
    {SessionMode::Idle, "Idle"},     {SessionMode::Busy, "Busy"},       {SessionMode::Unused, "Unused"},
    {SessionMode::Paused, "Paused"}, {SessionMode::Running, "Running"},
};

const Names<GameDisplay> kGameDisplayNames = {
    {GameDisplay::Hidden, "Hidden"},
    {GameDisplay::Totals, "Totals"},
    {GameDisplay::Chips, "Chips"},
};

const Names<PlayMode> kPlayModeNames = {
    {PlayMode::Everyone, "Everyone"}, {PlayMode::TeamTurns, "TeamTurns"}, {PlayMode::Relay10, "Relay10"},
    {PlayMode::Relay20, "Relay20"},   {PlayMode::Relay30, "Relay30"},
};

const Names<WindowMode> kWindowModeNames = {
    {WindowMode::Normal, "Normal"},
    {WindowMode::Overview, "Overview"},
    {WindowMode::FullScreen, "FullScreen"},
    {WindowMode::DesktopOverlay, "DesktopOverlay"},
};

// Nothing is also a name in the grouping table below. In printed output the type in front keeps
// the two apart; the bare names from NameOf are the same string.
const Names<AnalysisDisplay> kAnalysisDisplayNames = {
    {AnalysisDisplay::BarChart, "BarChart"},
    {AnalysisDisplay::PieChart, "PieChart"},
    {AnalysisDisplay::ScoreDistribution, "ScoreDistribution"},
    {AnalysisDisplay::Table, "Table"},
    {AnalysisDisplay::Nothing, "Nothing"},
};

const Names<AnalysisGrouping> kAnalysisGroupingNames = {
    {AnalysisGrouping::ByItem, "ByItem"},
    {AnalysisGrouping::ByPupil, "ByPupil"},
    {AnalysisGrouping::WholeClass, "WholeClass"},
    {AnalysisGrouping::Nothing, "Nothing"},
};

const Names<RegisterLayout> kRegisterLayoutNames = {
    {RegisterLayout::None, "None"},
    {RegisterLayout::ChipIcons, "ChipIcons"},
    {RegisterLayout::GameResults, "GameResults"},
    {RegisterLayout::NamesAndResults, "NamesAndResults"},
};

const Names<ResultDisplay> kResultDisplayNames = {
    {ResultDisplay::Text, "Text"},
    {ResultDisplay::Score, "Score"},
    {ResultDisplay::Number, "Number"},
    {ResultDisplay::Percentage, "Percentage"},
};

const Names<SignInMode> kSignInModeNames = {
    {SignInMode::Idle, "Idle"},           {SignInMode::NameEntry, "NameEntry"},
    {SignInMode::PickName, "PickName"},   {SignInMode::TeamChoice, "TeamChoice"},
    {SignInMode::Buzzer, "Buzzer"},       {SignInMode::HandsetStatus, "HandsetStatus"},
    {SignInMode::DataEntry, "DataEntry"},
};

const Names<TextEntryMode> kTextEntryModeNames = {
    {TextEntryMode::ChipsOwn, "ChipsOwn"},
    {TextEntryMode::SentenceCase, "SentenceCase"},
    {TextEntryMode::LowerCase, "LowerCase"},
    {TextEntryMode::UpperCase, "UpperCase"},
    {TextEntryMode::Numeric, "Numeric"},
    {TextEntryMode::PredictiveSentence, "PredictiveSentence"},
    {TextEntryMode::PredictiveLower, "PredictiveLower"},
    {TextEntryMode::PredictiveUpper, "PredictiveUpper"},
};

// Channel occurs here and in both first-generation tables, for commands and for messages, so a
// printed "Channel" can be placed only by the type written before it.
const Names<KV2InPacket> kKV2InPacketNames = {
    {KV2InPacket::Empty, "Empty"},
    {KV2InPacket::NoAction, "NoAction"},
    {KV2InPacket::ModeConfirm, "ModeConfirm"},
    {KV2InPacket::RegisterRequest, "RegisterRequest"},
    {KV2InPacket::RegisterConfirm, "RegisterConfirm"},
    {KV2InPacket::Keys, "Keys"},
    {KV2InPacket::BroadcastResendRequest, "BroadcastResendRequest"},
    {KV2InPacket::GlyphRequest, "GlyphRequest"},
    {KV2InPacket::Data, "Data"},
    {KV2InPacket::Status, "Status"},
    {KV2InPacket::SessionJoined, "SessionJoined"},
    {KV2InPacket::SessionNumber, "SessionNumber"},
    {KV2InPacket::ReceiverVersion, "ReceiverVersion"},
    {KV2InPacket::BulkConfirm, "BulkConfirm"},
    {KV2InPacket::Channel, "Channel"},
    {KV2InPacket::DataRepeat, "DataRepeat"},
    {KV2InPacket::JoinDebug, "JoinDebug"},
    {KV2InPacket::Debug, "Debug"},
};

// Any value but these two, for instance a number cast to the type, prints as "KV2DataKind(n)".
const Names<KV2DataKind> kKV2DataKindNames = {
    {KV2DataKind::Selection, "Selection"},
    {KV2DataKind::FirstTextPart, "FirstTextPart"},
};

const Names<KV2Status> kKV2StatusNames = {
    {KV2Status::Ok, "Ok"},
    {KV2Status::UnknownCommand, "UnknownCommand"},
    {KV2Status::InvalidParameter, "InvalidParameter"},
    {KV2Status::MissingPackage, "MissingPackage"},
    {KV2Status::OutOfHandles, "OutOfHandles"},
    {KV2Status::SkippedInstruction, "SkippedInstruction"},
    {KV2Status::RadioNoise, "RadioNoise"},
    {KV2Status::ChannelClash, "ChannelClash"},
    {KV2Status::BufferOverrun, "BufferOverrun"},
    {KV2Status::RetryLimitReached, "RetryLimitReached"},
    {KV2Status::NearLimit, "NearLimit"},
    {KV2Status::AllClear, "AllClear"},
    {KV2Status::JoinRepeated, "JoinRepeated"},
};

const Names<KV2OutPacket> kKV2OutPacketNames = {
    {KV2OutPacket::ChipFrame, "ChipFrame"},
    {KV2OutPacket::AssignId, "AssignId"},
    {KV2OutPacket::BroadcastPacket, "BroadcastPacket"},
    {KV2OutPacket::Glyph, "Glyph"},
    {KV2OutPacket::NewSession, "NewSession"},
    {KV2OutPacket::ReceiverName, "ReceiverName"},
    {KV2OutPacket::ControlC8, "ControlC8"},
    {KV2OutPacket::ResendRate, "ResendRate"},
    {KV2OutPacket::ChannelRequest, "ChannelRequest"},
};

// Names such as Command09 and Command0B are the enumerators' own spelling. The number Print adds
// in brackets is taken from the value, in decimal, and never from the digits in the name.
const Names<KV2Instruction> kKV2InstructionNames = {
    {KV2Instruction::ClearScreen, "ClearScreen"},
    {KV2Instruction::BeginObject, "BeginObject"},
    {KV2Instruction::SelectObject, "SelectObject"},
    {KV2Instruction::ObjectParam, "ObjectParam"},
    {KV2Instruction::OptionBits, "OptionBits"},
    {KV2Instruction::ObjectValue, "ObjectValue"},
    {KV2Instruction::Command09, "Command09"},
    {KV2Instruction::SignalOn, "SignalOn"},
    {KV2Instruction::Command0B, "Command0B"},
    {KV2Instruction::Command0C, "Command0C"},
    {KV2Instruction::ShowScreen, "ShowScreen"},
    {KV2Instruction::SetMode, "SetMode"},
    {KV2Instruction::SignalOff, "SignalOff"},
    {KV2Instruction::Text, "Text"},
    {KV2Instruction::FillRect, "FillRect"},
    {KV2Instruction::Bitmap, "Bitmap"},
    {KV2Instruction::Command13, "Command13"},
    {KV2Instruction::Palette, "Palette"},
    {KV2Instruction::Frame, "Frame"},
    {KV2Instruction::Command18, "Command18"},
    {KV2Instruction::Viewport, "Viewport"},
    {KV2Instruction::Gauge, "Gauge"},
    {KV2Instruction::SetColour, "SetColour"},
    {KV2Instruction::Control, "Control"},
    {KV2Instruction::PlaceObject, "PlaceObject"},
    {KV2Instruction::Command1F, "Command1F"},
    {KV2Instruction::Command20, "Command20"},
    {KV2Instruction::Command21, "Command21"},
    {KV2Instruction::SetColours, "SetColours"},
    {KV2Instruction::ItemColours, "ItemColours"},
    {KV2Instruction::SetTimer, "SetTimer"},
    {KV2Instruction::Command27, "Command27"},
    {KV2Instruction::ObjectText, "ObjectText"},
    {KV2Instruction::SelectAlt, "SelectAlt"},
    {KV2Instruction::Command32, "Command32"},
    {KV2Instruction::Command34, "Command34"},
    {KV2Instruction::Command35, "Command35"},
    {KV2Instruction::HandsetLimit, "HandsetLimit"},
    {KV2Instruction::Command37, "Command37"},
    {KV2Instruction::Command41, "Command41"},
    {KV2Instruction::Command42, "Command42"},
    {KV2Instruction::Command46, "Command46"},
    {KV2Instruction::FieldText, "FieldText"},
    {KV2Instruction::MoveObject, "MoveObject"},
    {KV2Instruction::ObjectState, "ObjectState"},
    {KV2Instruction::ShowObject, "ShowObject"},
    {KV2Instruction::ObjectStyle, "ObjectStyle"},
    {KV2Instruction::ColourPreset, "ColourPreset"},
    {KV2Instruction::Command56, "Command56"},
    {KV2Instruction::BeginBlock, "BeginBlock"},
    {KV2Instruction::Command60, "Command60"},
    {KV2Instruction::Command61, "Command61"},
    {KV2Instruction::Command70, "Command70"},
    {KV2Instruction::Register, "Register"},
    {KV2Instruction::RegisterShort, "RegisterShort"},
    {KV2Instruction::RegisterWide, "RegisterWide"},
    {KV2Instruction::EndList, "EndList"},
};

// HandsetAddress and Channel are names in this table and in that of FirstGenMessage; the tables
// stay separate because the same name may stand for a different number in each enum.
const Names<FirstGenCommand> kFirstGenCommandNames = {
    {FirstGenCommand::BlankScreen, "BlankScreen"},
    {FirstGenCommand::Screen, "Screen"},
    {FirstGenCommand::HandsetAddress, "HandsetAddress"},
    {FirstGenCommand::Switch, "Switch"},
    {FirstGenCommand::Clear, "Clear"},
    {FirstGenCommand::ChannelSearch, "ChannelSearch"},
    {FirstGenCommand::Channel, "Channel"},
    {FirstGenCommand::VersionRequest, "VersionRequest"},
    {FirstGenCommand::ReceiverName, "ReceiverName"},
    {FirstGenCommand::HandsetConfig, "HandsetConfig"},
    {FirstGenCommand::Timings, "Timings"},
    {FirstGenCommand::HandsetMode, "HandsetMode"},
    {FirstGenCommand::GroupScreen, "GroupScreen"},
    {FirstGenCommand::StartAnimation, "StartAnimation"},
    {FirstGenCommand::MultiReceiver, "MultiReceiver"},
    {FirstGenCommand::DisconnectLimit, "DisconnectLimit"},
};

const Names<FirstGenSwitch> kFirstGenSwitchNames = {
    {FirstGenSwitch::Off, "Off"},
    {FirstGenSwitch::Activate, "Activate"},
    {FirstGenSwitch::SearchChannel, "SearchChannel"},
};

const Names<FirstGenMessage> kFirstGenMessageNames = {
    {FirstGenMessage::KeyPress, "KeyPress"},     {FirstGenMessage::HandsetAddress, "HandsetAddress"},
    {FirstGenMessage::Version, "Version"},       {FirstGenMessage::Interference, "Interference"},
    {FirstGenMessage::ScreenAcks, "ScreenAcks"}, {FirstGenMessage::Channel, "Channel"},
};

const Names<TindrelCommand> kTindrelCommandNames = {
    {TindrelCommand::ChallengeRequest, "ChallengeRequest"},
    {TindrelCommand::ChallengeAnswer, "ChallengeAnswer"},
    {TindrelCommand::UnlockQuery, "UnlockQuery"},
    {TindrelCommand::RadioChannel, "RadioChannel"},
};

const Names<FirmwareUpdateMode> kFirmwareUpdateModeNames = {
    {FirmwareUpdateMode::Waiting, "Waiting"},
    {FirmwareUpdateMode::ProgrammingReceiver, "ProgrammingReceiver"},
    {FirmwareUpdateMode::ProgrammingHandsets, "ProgrammingHandsets"},
};

// This table and the three after it, for TileAnswer, TileHold and ChipPlace, are read by PrintTo
// alone; no NameOf in this code uses them.
const Names<GameScreen> kGameScreenNames = {
    {GameScreen::Waiting, "Waiting"},       {GameScreen::TextEntry, "TextEntry"},
    {GameScreen::EmptyCell, "EmptyCell"},   {GameScreen::Blocked, "Blocked"},
    {GameScreen::OnTile, "OnTile"},         {GameScreen::AnswerResult, "AnswerResult"},
    {GameScreen::RightTile, "RightTile"},   {GameScreen::WrongTile, "WrongTile"},
    {GameScreen::SolvedTile, "SolvedTile"},
};

const Names<TileAnswer> kTileAnswerNames = {
    {TileAnswer::Open, "Open"},
    {TileAnswer::Right, "Right"},
    {TileAnswer::Wrong, "Wrong"},
    {TileAnswer::Solved, "Solved"},
};

const Names<TileHold> kTileHoldNames = {
    {TileHold::None, "None"},
    {TileHold::Carrying, "Carrying"},
    {TileHold::Holding, "Holding"},
};

const Names<ChipPlace> kChipPlaceNames = {
    {ChipPlace::OnWall, "OnWall"},
    {ChipPlace::Waiting, "Waiting"},
    {ChipPlace::Stacked, "Stacked"},
};

// Passed is listed with the failures, so a test that expected a failure and got none shows the
// name as well, not a mere number.
const Names<FirmwareCheck> kFirmwareCheckNames = {
    {FirmwareCheck::Passed, "Passed"},
    {FirmwareCheck::FilesMissing, "FilesMissing"},
    {FirmwareCheck::ManifestInvalid, "ManifestInvalid"},
    {FirmwareCheck::HashMismatch, "HashMismatch"},
    {FirmwareCheck::BadRecord, "BadRecord"},
    {FirmwareCheck::RecordChecksum, "RecordChecksum"},
    {FirmwareCheck::EndRecordMissing, "EndRecordMissing"},
    {FirmwareCheck::EmptyImage, "EmptyImage"},
    {FirmwareCheck::ReceiverNotConfirmed, "ReceiverNotConfirmed"},
    {FirmwareCheck::ReceiverVersionUnknown, "ReceiverVersionUnknown"},
};

} // namespace

// Defined outside the unnamed namespace, as the code that calls it is in other translation units
// and has to link to it. GoogleTest chooses the overload by the type of the value, so each enum
// needs one of its own.
void PrintTo(GameType value, std::ostream* os) {
    // The type's name is typed out here. A wrong table would not compile, but a wrong string
    // would, and would label values with another enum's name; take care when copying this function
    // for a new enum.
    Print("GameType", value, kGameTypeNames, os);
}

// Gives the name without type or number, "Text" where PrintTo writes "GameType::Text" and the
// number in brackets.
std::string NameOf(GameType value) {
    return Named(value, kGameTypeNames);
}

void PrintTo(WizardKind value, std::ostream* os) {
    Print("WizardKind", value, kWizardKindNames, os);
}

std::string NameOf(WizardKind value) {
    return Named(value, kWizardKindNames);
}

void PrintTo(DrawMode value, std::ostream* os) {
    Print("DrawMode", value, kDrawModeNames, os);
}

std::string NameOf(DrawMode value) {
    return Named(value, kDrawModeNames);
}

void PrintTo(SessionMode value, std::ostream* os) {
    Print("SessionMode", value, kSessionModeNames, os);
}

std::string NameOf(SessionMode value) {
    return Named(value, kSessionModeNames);
}

void PrintTo(GameDisplay value, std::ostream* os) {
    Print("GameDisplay", value, kGameDisplayNames, os);
}

std::string NameOf(GameDisplay value) {
    return Named(value, kGameDisplayNames);
}

void PrintTo(PlayMode value, std::ostream* os) {
    Print("PlayMode", value, kPlayModeNames, os);
}

std::string NameOf(PlayMode value) {
    return Named(value, kPlayModeNames);
}

void PrintTo(WindowMode value, std::ostream* os) {
    Print("WindowMode", value, kWindowModeNames, os);
}

std::string NameOf(WindowMode value) {
    return Named(value, kWindowModeNames);
}

void PrintTo(AnalysisDisplay value, std::ostream* os) {
    Print("AnalysisDisplay", value, kAnalysisDisplayNames, os);
}

std::string NameOf(AnalysisDisplay value) {
    return Named(value, kAnalysisDisplayNames);
}

void PrintTo(AnalysisGrouping value, std::ostream* os) {
    Print("AnalysisGrouping", value, kAnalysisGroupingNames, os);
}

std::string NameOf(AnalysisGrouping value) {
    return Named(value, kAnalysisGroupingNames);
}

void PrintTo(RegisterLayout value, std::ostream* os) {
    Print("RegisterLayout", value, kRegisterLayoutNames, os);
}

std::string NameOf(RegisterLayout value) {
    return Named(value, kRegisterLayoutNames);
}

void PrintTo(ResultDisplay value, std::ostream* os) {
    Print("ResultDisplay", value, kResultDisplayNames, os);
}

// Names are unique only within their enum: Text and Number come back from here and from the
// GameType overload as equal strings, so text that mixes several enums needs the type added by the
// caller.
std::string NameOf(ResultDisplay value) {
    return Named(value, kResultDisplayNames);
}

void PrintTo(SignInMode value, std::ostream* os) {
    Print("SignInMode", value, kSignInModeNames, os);
}

std::string NameOf(SignInMode value) {
    return Named(value, kSignInModeNames);
}

void PrintTo(TextEntryMode value, std::ostream* os) {
    Print("TextEntryMode", value, kTextEntryModeNames, os);
}

std::string NameOf(TextEntryMode value) {
    return Named(value, kTextEntryModeNames);
}

void PrintTo(KV2InPacket value, std::ostream* os) {
    Print("KV2InPacket", value, kKV2InPacketNames, os);
}

std::string NameOf(KV2InPacket value) {
    return Named(value, kKV2InPacketNames);
}

void PrintTo(KV2DataKind value, std::ostream* os) {
    Print("KV2DataKind", value, kKV2DataKindNames, os);
}

std::string NameOf(KV2DataKind value) {
    return Named(value, kKV2DataKindNames);
}

void PrintTo(KV2Status value, std::ostream* os) {
    Print("KV2Status", value, kKV2StatusNames, os);
}

std::string NameOf(KV2Status value) {
    return Named(value, kKV2StatusNames);
}

void PrintTo(KV2OutPacket value, std::ostream* os) {
    Print("KV2OutPacket", value, kKV2OutPacketNames, os);
}

std::string NameOf(KV2OutPacket value) {
    return Named(value, kKV2OutPacketNames);
}

void PrintTo(KV2Instruction value, std::ostream* os) {
    Print("KV2Instruction", value, kKV2InstructionNames, os);
}

std::string NameOf(KV2Instruction value) {
    return Named(value, kKV2InstructionNames);
}

void PrintTo(FirstGenCommand value, std::ostream* os) {
    Print("FirstGenCommand", value, kFirstGenCommandNames, os);
}

std::string NameOf(FirstGenCommand value) {
    return Named(value, kFirstGenCommandNames);
}

void PrintTo(FirstGenSwitch value, std::ostream* os) {
    Print("FirstGenSwitch", value, kFirstGenSwitchNames, os);
}

std::string NameOf(FirstGenSwitch value) {
    return Named(value, kFirstGenSwitchNames);
}

void PrintTo(FirstGenMessage value, std::ostream* os) {
    Print("FirstGenMessage", value, kFirstGenMessageNames, os);
}

std::string NameOf(FirstGenMessage value) {
    return Named(value, kFirstGenMessageNames);
}

void PrintTo(TindrelCommand value, std::ostream* os) {
    Print("TindrelCommand", value, kTindrelCommandNames, os);
}

std::string NameOf(TindrelCommand value) {
    return Named(value, kTindrelCommandNames);
}

void PrintTo(FirmwareUpdateMode value, std::ostream* os) {
    Print("FirmwareUpdateMode", value, kFirmwareUpdateModeNames, os);
}

std::string NameOf(FirmwareUpdateMode value) {
    return Named(value, kFirmwareUpdateModeNames);
}

void PrintTo(FirmwareCheck value, std::ostream* os) {
    Print("FirmwareCheck", value, kFirmwareCheckNames, os);
}

std::string NameOf(FirmwareCheck value) {
    return Named(value, kFirmwareCheckNames);
}

// Describes a picture so that two unequal ones can be told apart from the text alone. The digest
// is written in hex without leading zeros, and the stream is then put back to decimal; otherwise
// numbers written to it later would come out in hex too.
void PrintTo(const QImage& image, std::ostream* os) {
    // A null picture has no pixels or valid format to describe, so it gets words of its own and
    // ends here.
    if (image.isNull()) {
        *os << "a null QImage";
        return;
    }
    QString described;
    // QDebug writes into the string, which gives Qt's own wording for size and format. nospace
    // stops it from putting a blank after each item, as the separators are in the literals. The
    // temporary QDebug is gone at the end of the statement, before the string is read.
    QDebug(&described).nospace() << image.size() << ", " << image.format() << ", ratio "
                                 << image.devicePixelRatio();
    *os << "QImage " << described.toStdString();
    // Equal pictures have equal digests: two that differ show where they differ in the digest.
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    // Start value of the 64-bit FNV-1a hash; the loop then does its two steps for each byte, XOR
    // and multiply by the FNV prime. The product wraps modulo 2^64, which is well defined because
    // the type is unsigned. The order of the bytes counts, so two swapped pixels of different
    // colour change the result.
    uint64_t digest = 0xcbf29ce484222325ull;
    // The bytes are hashed as stored, in the picture's own format. The same colours held in two
    // formats will therefore generally differ in digest, and the format printed before it shows
    // why.
    for (int y = 0; y < image.height(); ++y) {
        // Each row is fetched anew because rows may lie further apart in memory than their pixels
        // need. constScanLine does not make the picture copy its data.
        const uchar* row = image.constScanLine(y);
        // Stops at the bytes that hold pixels, rounded up to whole bytes. QImage pads rows to a
        // multiple of four bytes, and the padding may hold anything, so hashing it could make
        // equal pictures differ. Three pixels of 24 bits are 72 bits: (72 + 7) / 8 gives 9 bytes,
        // and the 3 padding bytes that fill the row to 12 are left out.
        for (qsizetype i = 0; i < rowBytes; ++i)
            digest = (digest ^ row[i]) * 0x100000001b3ull;
    }
    *os << ", pixels #" << std::hex << digest << std::dec;
    // Above 64 pixels the digest has to do, as a full listing would swamp the test's output. The
    // area counts, not the sides: 8 by 8 and 64 by 1 are still listed, 9 by 8 with its 72 pixels
    // is not. The product is taken in 64 bits so that a huge picture cannot overflow an int and
    // pass for a small one.
    if (qint64(image.width()) * image.height() > 64)
        return;
    // Brings every format to one notation, alpha, red, green and blue with two hex digits each and
    // the colour not multiplied by alpha, so the listings of pictures in different formats can be
    // compared. Opaque red reads ffff0000.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    *os << ":";
    // One line of text for each row of pixels, from the top, so the listing has the shape of the
    // picture: 3 by 2 pixels give two lines of three values.
    for (int y = 0; y < pixels.height(); ++y) {
        *os << "\n   ";
        // Values are filled up with zeros to eight digits to keep the columns straight and the
        // alpha digits in place: 0x05ff0000 would otherwise print as 5ff0000, and a fully
        // transparent black as a single 0.
        for (int x = 0; x < pixels.width(); ++x)
            *os << " "
                << QString::number(pixels.pixel(x, y), 16).rightJustified(8, QLatin1Char('0')).toStdString();
    }
}

// This overload and those after it have no NameOf beside them; a test that wants the bare name of
// one of these values needs that function added first.
void PrintTo(GameScreen value, std::ostream* os) {
    Print("GameScreen", value, kGameScreenNames, os);
}

void PrintTo(TileAnswer value, std::ostream* os) {
    Print("TileAnswer", value, kTileAnswerNames, os);
}

void PrintTo(TileHold value, std::ostream* os) {
    Print("TileHold", value, kTileHoldNames, os);
}

void PrintTo(ChipPlace value, std::ostream* os) {
    Print("ChipPlace", value, kChipPlaceNames, os);
}
