/*
 * Keeps the player's progress in one JSON document in memory and writes it encrypted to a single
 * file. The constructor fills the document from that file or leaves it null, and a null document
 * answers with defaults until the first write turns it into an object. Getters look a member up
 * and convert it leniently; setters write through memberForWriting, and those that save then call
 * record, which writes everything, earlier memory-only changes included. A damaged file moved
 * aside or a failed save raises a flag that takePlayerNotice turns into a text id.
 */
#include "game/progress/UserData.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/DamagedCopies.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveWorker.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

namespace {

// The document's keys and the defaults they read as when absent.
constexpr const char* kHp = "hp";
constexpr int kDefaultHp = 5;
constexpr const char* kMaxHp = "max_hp";
constexpr int kDefaultMaxHp = 5;
// The cap only grows from the new player's 5.
constexpr int kLeastMaxHp = 5;
// Bounds both the theme colour and the selected player id, which themeOrDefault checks against the
// same range.
constexpr int kThemeCount = 6;
constexpr const char* kLastLostHpTime = "last_lost_hp_time";
constexpr const char* kPlayer = "player";
constexpr const char* kSelectedId = "selected_id";
constexpr const char* kWatchedVideos = "watched_videos";
constexpr const char* kIsUnlocked = "is_unlocked";
constexpr const char* kSong = "song";
constexpr const char* kHighScore = "high_score";
constexpr const char* kColor = "color";
constexpr int kDefaultColor = 2;
// The spelling of each key, mixed case included, is what saved files hold. A renamed key would
// make the stored value read as its default while the old member stayed in the document.
constexpr const char* kScoreRewards = "scoreRewards";
constexpr const char* kClearUpTwo = "clearUpTwo";
constexpr const char* kClearUpThree = "clearUpThree";
constexpr const char* kClearUpFour = "clearUpFour";
constexpr const char* kClearUpTwoNum = "clearUpTwoNum";
constexpr const char* kClearUpThreeNum = "clearUpThreeNum";
constexpr const char* kClearUpFourNum = "clearUpFourNum";
constexpr const char* kAccumulativeSynthesisTag = "AccumulativeSynthesisTag";
constexpr const char* kAccumulativeSynthesis = "AccumulativeSynthesis";
constexpr const char* kUnlockThemesNum = "unlockThemesNum";
constexpr const char* kIsReceiveAllThemes = "IsReceiveAllThemes";
constexpr const char* kIsConcernWechat = "IsConcernWechat";
constexpr const char* kAdsTime = "adsTime";
constexpr const char* kAccessGameTime = "accessGameTime";
constexpr int kDefaultTag = 1;

// Conversions as the JSON library makes them, except that a value it would refuse (a text, an
// array, an object, a number out of range) gives the default instead of an error. Null, whether
// stored or created by a read, is the default too.
int toInt(const Json::Value* value, int defaultValue) {
    if (value == nullptr) {
        return defaultValue;
    }
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
        // A stored integer may be wider than an int: 3000000000 fails isInt and gives the default,
        // where asInt would raise an error.
        return value->isInt() ? value->asInt() : defaultValue;
    case Json::realValue: {
        const double real = value->asDouble();
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined. NaN fails both comparisons and gives the default; 2.9 is cut to 2.
        return real >= INT_MIN && real <= INT_MAX ? static_cast<int>(real) : defaultValue;
    }
    case Json::booleanValue:
        return value->asBool() ? 1 : 0;
    default:
        return defaultValue;
    }
}

// A number counts as true when it is not zero. A text never converts, so a stored "false" gives
// the default and not true.
bool toBool(const Json::Value* value, bool defaultValue) {
    if (value == nullptr) {
        return defaultValue;
    }
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return value->asBool();
    default:
        return defaultValue;
    }
}

// Needs no range check, unlike toInt: every 64-bit integer lies within a double's range, though
// one beyond 2^53 may be rounded.
double toDouble(const Json::Value* value, double defaultValue) {
    if (value == nullptr) {
        return defaultValue;
    }
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return value->asDouble();
    default:
        return defaultValue;
    }
}

// Checks the type first because the library's find raises an error on an array, a text or a
// number. Null comes back both for a parent that is not an object and for an absent key, so the
// converters treat the two alike.
const Json::Value* findMember(const Json::Value& object, std::string_view key) {
    return object.isObject() ? object.find(key.data(), key.data() + key.size()) : nullptr;
}

// Themes count from 1, so with six themes both 0 and 7 give the default. The default itself is
// returned unchecked.
int themeOrDefault(int theme, int defaultTheme) {
    return theme >= 1 && theme <= kThemeCount ? theme : defaultTheme;
}

// Adds in long long and then clamps, so a counter at INT_MAX stays there when raised by 1 instead
// of overflowing to a negative number.
int plus(int value, long long extra) {
    return static_cast<int>(std::clamp<long long>(value + extra, INT_MIN, INT_MAX));
}

} // namespace

// A function-local static, so the slot exists from its first use, whatever the order in which
// other statics are initialised. hasInstance looks at it without creating the object.
std::unique_ptr<UserData>& UserData::slot() {
    static std::unique_ptr<UserData> instance;
    return instance;
}

UserData* UserData::getInstance() {
    // The constructor is private, so std::make_unique could not call it; the lambda, written
    // inside a member function, can.
    return GameSingletons::instance(slot(), [] { return std::unique_ptr<UserData>(new UserData()); });
}

UserData::UserData() {
    if (!EncryptUtil::isFileExistWritablePath(kFileName)) {
        return; // a first launch: the file is made at the first save
    }
    bool wellFormed = false;
    Json::Value loaded = EncryptUtil::loadJson(kFileName, false, true, &wellFormed);
    // Both tests are needed: a file holding just [1, 2] is well-formed JSON but has no members to
    // read, and is treated as damaged.
    if (wellFormed && loaded.isObject()) {
        document_ = std::move(loaded);
        return;
    }
    keepDamagedFileAside();
}

void UserData::keepDamagedFileAside() {
    // The document reads as defaults. Keep the bytes, which may still hold the player's progress,
    // out of the way of the next save; an empty file holds nothing and is simply replaced.
    const std::filesystem::path file = engine::files().writablePath() / kFileName;
    std::error_code error;
    // When the size cannot be read, file_size returns a huge value and sets the error, so the
    // error has to be tested as well as zero.
    if (std::filesystem::file_size(file, error) == 0 || error) {
        return;
    }
    keptDamagedCopy_ = engine::keepDamagedCopy(file, engine::clock().wallSeconds(), error);
    // Without a kept copy no notice becomes due: the player is told of damage only when the old
    // file was really moved aside.
    if (!keptDamagedCopy_) {
        engine::errorLog("userdata.dt cannot be read and could not be moved aside: %s",
                         error.message().c_str());
        return;
    }
    engine::warningLog("userdata.dt cannot be read: moved aside as %s", keptDamagedCopy_->filename().c_str());
    damagedNoticeDue_ = true;
}

void UserData::record() {
    // The text is built and encrypted before saveFile is called, so later changes to the document
    // do not affect a save already handed over. The callback captures no pointer and asks
    // hasInstance first, because the object may be gone when the result arrives.
    engine::saveFile(EncryptUtil::fullPathForFilename(kFileName, false),
                     EncryptUtil::encrypt(document_.toStyledString()), [](bool written) {
                         if (!written) {
                             engine::errorLog("userdata.dt could not be saved; the previous file is kept");
                             if (hasInstance()) {
                                 // Once the notice has been given, further failures set this to
                                 // false and are only logged.
                                 slot()->notSavedNoticeDue_ = !slot()->notSavedNoticeGiven_;
                             }
                         }
                     });
}

// Hands out one notice per call, damage first. If both are due, the second waits for the next
// call, so a caller that wants both must ask again.
std::string UserData::takePlayerNotice() {
    if (damagedNoticeDue_) {
        damagedNoticeDue_ = false;
        return kDamagedNoticeText;
    }
    if (notSavedNoticeDue_) {
        notSavedNoticeDue_ = false;
        notSavedNoticeGiven_ = true;
        return kNotSavedNoticeText;
    }
    return {};
}

int UserData::readInt(const char* key, int defaultValue) const {
    return toInt(findMember(document_, key), defaultValue);
}

bool UserData::readBool(const char* key, bool defaultValue) const {
    return toBool(findMember(document_, key), defaultValue);
}

void UserData::storeInt(const char* key, int value) {
    memberForWriting({key}) = value;
}

// Creates the parents but not the last member. On an empty document getHighScore(7) leaves
// {"song": {"7": null}} and returns 0, because findMember finds no object at "7". This change to
// the document is why the getters using it are not const.
const Json::Value* UserData::readCreatingParents(std::initializer_list<std::string> parents,
                                                 const char* last) {
    Json::Value* object = &document_;
    for (const std::string& key : parents) {
        // The library's operator[] accepts only null, which it turns into an object, or an object;
        // on another type it would raise an error.
        if (!object->isNull() && !object->isObject()) {
            return nullptr;
        }
        object = &(*object)[key];
    }
    return findMember(*object, last);
}

// Walks down the path and returns a reference to the last member for the caller to assign.
// Anything in the way that is not an object is replaced: if "song" held 3, writing a high score
// drops the 3. The last member's old value, of whatever type, goes with the assignment.
Json::Value& UserData::memberForWriting(std::initializer_list<std::string> path) {
    Json::Value* value = &document_;
    for (const std::string& key : path) {
        if (!value->isObject()) {
            *value = Json::Value(Json::objectValue); // null, or a foreign value no getter could read
        }
        value = &(*value)[key];
    }
    return *value;
}

int UserData::getHP() const {
    // Only the lower bound is applied on reading; the cap is applied when setHP stores.
    return std::max(0, readInt(kHp, kDefaultHp));
}

// The cap in force at the time of the call counts. With a cap of 5, setHP(7) stores 5, so a raise
// of the cap has to come before the lives that need it.
void UserData::setHP(int hp) {
    storeInt(kHp, std::min(hp, getMaxHP()));
    record();
}

int UserData::getMaxHP() const {
    return std::max(kLeastMaxHp, readInt(kMaxHp, kDefaultMaxHp));
}

void UserData::addMaxHPCap(int extra) {
    // Adds to the cap as read, not as stored: a stored 2 reads as 5, so an extra 1 stores 6 and
    // not 3.
    storeInt(kMaxHp, plus(getMaxHP(), extra));
    record();
}

double UserData::getLastLostHPTime() const {
    return toDouble(findMember(document_, kLastLostHpTime), 0.0);
}

// Called before setHP, this goes to the file in the same save as the lives.
void UserData::setLastLostHPTime(double seconds) {
    memberForWriting({kLastLostHpTime}) = seconds;
}

// Looks the member up without creating "player", so it can stay const, unlike the per-character
// getters below.
int UserData::getCheckedPlayerID(int defaultId) const {
    const Json::Value* player = findMember(document_, kPlayer);
    return themeOrDefault(toInt(player != nullptr ? findMember(*player, kSelectedId) : nullptr, defaultId),
                          defaultId);
}

void UserData::setCheckedPlayerID(int id) {
    // The selection shares the "player" object with the per-character entries; their keys are
    // decimal ids, so the names cannot collide.
    memberForWriting({kPlayer, kSelectedId}) = id;
}

int UserData::getPlayerWatchedVideos(int id) {
    return toInt(readCreatingParents({kPlayer, std::to_string(id)}, kWatchedVideos), 0);
}

void UserData::setPlayerWatchedVideos(int id, int count) {
    memberForWriting({kPlayer, std::to_string(id), kWatchedVideos}) = count;
}

bool UserData::isPlayerUnlocked(int id) {
    return toBool(readCreatingParents({kPlayer, std::to_string(id)}, kIsUnlocked), false);
}

void UserData::unlockPlayer(int id) {
    memberForWriting({kPlayer, std::to_string(id), kIsUnlocked}) = true;
}

int UserData::getHighScore(int song) {
    return toInt(readCreatingParents({kSong, std::to_string(song)}, kHighScore), 0);
}

// Does not compare with the stored score: a lower one replaces a higher one, so the caller must
// decide whether it is a new best.
void UserData::setHighScore(int song, int score) {
    memberForWriting({kSong, std::to_string(song), kHighScore}) = score;
    record();
}

int UserData::getThemesColor() const {
    return themeOrDefault(readInt(kColor, kDefaultColor), kDefaultColor);
}

// Stores the index unchecked; the getter does the checking, so a stored 9 reads back as 2.
void UserData::setThemesColor(int theme) {
    storeInt(kColor, theme);
    record();
}

int UserData::getReceiveScoreRewardsTag() const {
    return readInt(kScoreRewards, kDefaultTag);
}
void UserData::setReceiveScoreRewardsTag(int tag) {
    storeInt(kScoreRewards, tag);
    record();
}

int UserData::getClearUpTwoTag() const {
    return readInt(kClearUpTwo, kDefaultTag);
}
void UserData::setClearUpTwoTag(int tag) {
    storeInt(kClearUpTwo, tag);
    record();
}

int UserData::getClearUpThreeTag() const {
    return readInt(kClearUpThree, kDefaultTag);
}
void UserData::setClearUpThreeTag(int tag) {
    storeInt(kClearUpThree, tag);
    record();
}

int UserData::getClearUpFourTag() const {
    return readInt(kClearUpFour, kDefaultTag);
}
void UserData::setClearUpFourTag(int tag) {
    storeInt(kClearUpFour, tag);
    record();
}

int UserData::getClearUpTwoNum() const {
    return readInt(kClearUpTwoNum, 0);
}
void UserData::setClearUpTwoNum(int count) {
    storeInt(kClearUpTwoNum, count);
    record();
}

int UserData::getClearUpThreeNum() const {
    return readInt(kClearUpThreeNum, 0);
}
void UserData::setClearUpThreeNum(int count) {
    storeInt(kClearUpThreeNum, count);
    record();
}

int UserData::getClearUpFourNum() const {
    return readInt(kClearUpFourNum, 0);
}
void UserData::setClearUpFourNum(int count) {
    storeInt(kClearUpFourNum, count);
    record();
}

int UserData::getAccumulativeSynthesisTag() const {
    return readInt(kAccumulativeSynthesisTag, kDefaultTag);
}
void UserData::setAccumulativeSynthesisTag(int tag) {
    storeInt(kAccumulativeSynthesisTag, tag);
    record();
}

int UserData::getAccumulativeSynthesisMax() const {
    return readInt(kAccumulativeSynthesis, 0);
}
void UserData::setAccumulativeSynthesisMax(int count) {
    storeInt(kAccumulativeSynthesis, count);
    record();
}

int UserData::getUserUnlockThemesNum() const {
    // Starts at 1, unlike the other counts here, which read as 0 when absent.
    return readInt(kUnlockThemesNum, 1);
}
void UserData::setUserUnlockThemesNum(int count) {
    storeInt(kUnlockThemesNum, count);
    record();
}

bool UserData::getIsReceiveAllThemes() const {
    return readBool(kIsReceiveAllThemes, false);
}
void UserData::setIsReceiveAllThemes() {
    memberForWriting({kIsReceiveAllThemes}) = true;
    record();
}

bool UserData::getIsConcernWechat() const {
    return readBool(kIsConcernWechat, false);
}
void UserData::setIsConcernWechat() {
    memberForWriting({kIsConcernWechat}) = true;
    record();
}

int UserData::getUserAdsTime() const {
    return readInt(kAdsTime, 0);
}
// Takes no value: it reads the current count, adds one and saves, so each call counts once and
// must not be repeated for the same event.
void UserData::setUserAdsTime() {
    storeInt(kAdsTime, plus(getUserAdsTime(), 1));
    record();
}

int UserData::getAccessGameTime() const {
    return readInt(kAccessGameTime, 0);
}
void UserData::setAccessGameTime() {
    storeInt(kAccessGameTime, plus(getAccessGameTime(), 1));
    record();
}
