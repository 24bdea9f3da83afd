/*
 * Keeps the player's state in one shared object and moves it to and from the store through a table
 * that ties each field's name to its key, storage form and member. The first getInstance writes
 * the starting values if the store has none, then loads, bounds and saves. Code changes the
 * members directly and calls one of the save methods, which write a named set of fields as one
 * group. What is still owed to the player lives in the store alone, and is written together with
 * the fields it concerns so that closing the app neither loses nor repeats it.
 */
#include "data/PlayerData.h"

#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "data/Seconds.h"
#include "data/StoredBounds.h"
#include "data/TextValue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace {

using PD = PlayerData;

// Handed out by reference so that getInstance can fill the slot and destroyInstance can empty it.
std::unique_ptr<PlayerData>& instanceSlot() {
    static std::unique_ptr<PlayerData> instance;
    return instance;
}

// Each name must be in the field table, because writeFields dereferences whatever findField
// returned for it.
std::vector<const PD::Field*> fieldsNamed(std::initializer_list<const char*> names) {
    std::vector<const PD::Field*> out;
    for (const char* n : names)
        out.push_back(PD::findField(n));
    return out;
}

} // namespace

// --- the field table ---

SavedType PD::Field::type() const {
    // Indexed by the member variant's alternative, so the order here must follow the order of that
    // variant's types.
    constexpr SavedType byAlternative[] = {SavedType::Int, SavedType::Double, SavedType::Bool,
                                           SavedType::String};
    // The type is that of the member, not of the stored form: lastItemBornTime is stored as a
    // double but reports Int.
    return byAlternative[member.index()];
}

// Built once and never changed, so pointers to its entries stay valid; the save lists keep such
// pointers. A row's storage must agree with its member's type, as load and writeFields take the
// member out with std::get, which throws on a mismatch. The two popup rows have no key and
// Storage::None: they can be read and set by name but never reach the store.
const std::vector<PD::Field>& PD::fields() {
    static const std::vector<Field> table = {
        {"charaId", SAVED_KEY_CHARA_ID, Storage::Int, &PD::charaId},
        {"evolveStep", SAVED_KEY_EVOLVE_STEP, Storage::Int, &PD::evolveStep},
        {"enemyCount", SAVED_KEY_ENEMY_COUNT, Storage::Int, &PD::enemyCount},
        {"storyId", SAVED_KEY_STORY_ID, Storage::Int, &PD::storyId},
        {"selectedGalleryIds", SAVED_KEY_SELECTED_GALLERY_IDs, Storage::Int, &PD::selectedGalleryIds},
        {"exp", SAVED_KEY_EXP, Storage::Int, &PD::exp},
        {"needExp", SAVED_KEY_NEED_EXP, Storage::Int, &PD::needExp},
        {"trainingLvMax", SAVED_KEY_TRAINING_LV_MAX, Storage::Int, &PD::trainingLvMax},
        {"expTraining", SAVED_KEY_EXP_TRAINING, Storage::Int, &PD::expTraining},
        {"needExpTraining", SAVED_KEY_NEED_EXP_TRAINING, Storage::Int, &PD::needExpTraining},
        {"enemyBornMaxCount", SAVED_KEY_ENEMY_BORN_MAX, Storage::Int, &PD::enemyBornMaxCount},
        {"power", SAVED_KEY_POWER, Storage::Int, &PD::power},
        {"stamina", SAVED_KEY_STAMINA, Storage::Int, &PD::stamina},
        {"staminaMax", SAVED_KEY_STAMINA_MAX, Storage::Int, &PD::staminaMax},
        {"battleLv", SAVED_KEY_BATTLE_LV, Storage::Int, &PD::battleLv},
        {"battleLoseTimes", SAVED_KEY_BATTLE_LOSE_TIMES, Storage::Int, &PD::battleLoseTimes},
        {"clearTimes", SAVED_KEY_CLEAR_TIMES, Storage::Int, &PD::clearTimes},
        {"userName", SAVED_KEY_USER_NAME, Storage::String, &PD::userName},
        {"charaAName", SAVED_KEY_CHARA_A_NAME, Storage::String, &PD::charaAName},
        {"charaBName", SAVED_KEY_CHARA_B_NAME, Storage::String, &PD::charaBName},
        {"toEvolve", SAVED_KEY_TO_EVOLVE, Storage::Int, &PD::toEvolve},
        {"soundSE", SAVED_KEY_SOUND_SE, Storage::Int, &PD::soundSE},
        {"soundBGM", SAVED_KEY_SOUND_BGM, Storage::Int, &PD::soundBGM},
        {"gameClear", SAVED_KEY_GAME_CLEAR, Storage::Bool, &PD::gameClear},
        {"lastItemBornTime", SAVED_KEY_LAST_ITEM_BORN_TIME, Storage::SecondsAsDouble, &PD::lastItemBornTime},
        {"expUpTime", SAVED_KEY_EXP_UP_TIME, Storage::SecondsAsDouble, &PD::expUpTime},
        {"expUpTimeTw", SAVED_KEY_EXP_UP_TIME_TW, Storage::SecondsAsDouble, &PD::expUpTimeTw},
        {"recoveryExpUpTime", SAVED_KEY_RECOVERY_EXP_UP_TIME, Storage::SecondsAsDouble,
         &PD::recoveryExpUpTime},
        {"recoveryExpUpTimeTw", SAVED_KEY_RECOVERY_EXP_UP_TIME_TW, Storage::SecondsAsDouble,
         &PD::recoveryExpUpTimeTw},
        {"lastStaminaChangeTime", SAVED_KEY_LAST_STAMINA_CHANGE_TIME, Storage::Double,
         &PD::lastStaminaChangeTime},
        {"popupNegativeEvent", nullptr, Storage::None, &PD::popupNegativeEvent},
        {"popupPositiveEvent", nullptr, Storage::None, &PD::popupPositiveEvent},
    };
    return table;
}

const PD::Field* PD::findField(const std::string& name) {
    for (const auto& f : fields())
        if (name == f.name) return &f;
    return nullptr;
}

nlohmann::json PD::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    // Walks the whole table, so the popup fields appear too, and times kept as whole seconds come
    // out as integers.
    for (const auto& f : fields())
        std::visit([&](auto m) { out[f.name] = this->*m; }, f.member);
    return out;
}

// Changes the member only and calls no save, so the caller must save for the value to last. A
// failed lookup or parse returns before the object is touched.
bool PD::setFieldFromText(const std::string& name, const std::string& value, std::string* error) {
    const Field* f = findField(name);
    const auto parsed = f ? parseTypedText(f->type(), value) : std::nullopt;
    if (!parsed) {
        if (error)
            *error = f ? fmt::format("{} takes {}, not \"{}\"", name, describeType(f->type()), value)
                       : fmt::format("unknown player field {}", name);
        return false;
    }
    // The parsed value has the field's own type (int32_t is int here).
    std::visit(
        [&](auto m) {
            using T = std::decay_t<decltype(this->*m)>;
            // std::get cannot throw here, because the text was parsed by the type of this same
            // member.
            this->*m = std::get<T>(*parsed);
        },
        f->member);
    // Comes after the assignment because the bounds work on the object, so the value kept may
    // differ from the one in the text.
    stored_bounds::boundField(*this, name);
    return true;
}

// --- creation and loading ---

PlayerData* PD::getInstance() {
    auto& slot = instanceSlot();
    if (slot) return slot.get();
    // The slot must be filled before anything below runs: save ends in writeFields, which calls
    // getInstance again, and that inner call has to find the object and return at once.
    slot = std::make_unique<PlayerData>();
    if (!AppData::getBool(SAVED_KEY_INITIALIZED)) {
        eng::log::info("initialized!");
        // The flag and the first-run values go in together: a crash in between would otherwise
        // leave a store that says it was initialised but holds zeros.
        eng::StoreGroup group(eng::engine().store());
        AppData::setBool(SAVED_KEY_INITIALIZED, true);
        // This fills the store, not the object; the members get these values when init loads them,
        // so init has to come after it.
        slot->initData();
    }
    slot->init();
    save();
    return slot.get();
}

void PD::destroyInstance() {
    // Saves nothing, so unsaved changes are lost and pointers obtained from getInstance dangle.
    // The next getInstance builds a new object from the store.
    instanceSlot().reset();
}

void PD::initData() {
    // Read once, so that every time written below starts from the same moment.
    const double now = eng::engine().clock().now();
    // The first data row's column 7 is the experience the first character needs. The temporary
    // table lives until the end of this statement, long enough for the number to be read from it.
    // A missing file gives 0.
    const int firstNeedExp = CSVLoader::cellInt(CSVLoader::row(CSVLoader::get("enemy.csv"), 0), 7);
    eng::StoreGroup group(eng::engine().store());
    AppData::setInt(SAVED_KEY_CHARA_ID, 0);
    AppData::setInt(SAVED_KEY_STORY_ID, 0);
    AppData::setInt(SAVED_KEY_SELECTED_GALLERY_IDs, 0);
    AppData::setString(SAVED_KEY_USER_NAME, "");
    AppData::setString(SAVED_KEY_CHARA_A_NAME, "");
    AppData::setString(SAVED_KEY_CHARA_B_NAME, "");
    AppData::setBool(SAVED_KEY_GAME_CLEAR, false);
    AppData::setInt(SAVED_KEY_POWER, 5);
    AppData::setInt(SAVED_KEY_STAMINA, 5);
    AppData::setInt(SAVED_KEY_STAMINA_MAX, 5);
    AppData::setInt(SAVED_KEY_BATTLE_LV, 1);
    AppData::setInt(SAVED_KEY_BATTLE_LOSE_TIMES, 0);
    AppData::setInt(SAVED_KEY_EVOLVE_STEP, 0);
    // Has to be written out, since a key never written would load as 0.
    AppData::setInt(SAVED_KEY_TO_EVOLVE, -1);
    AppData::setInt(SAVED_KEY_ENEMY_COUNT, 0);
    AppData::setInt(SAVED_KEY_ENEMY_BORN_MAX, 20);
    AppData::setInt(SAVED_KEY_EXP, 0);
    AppData::setInt(SAVED_KEY_NEED_EXP, firstNeedExp);
    AppData::setInt(SAVED_KEY_TRAINING_LV_MAX, 1);
    AppData::setInt(SAVED_KEY_EXP_TRAINING, 0);
    AppData::setInt(SAVED_KEY_NEED_EXP_TRAINING, 50);
    AppData::setInt(SAVED_KEY_SOUND_BGM, 1);
    AppData::setInt(SAVED_KEY_SOUND_SE, 1);
    AppData::setInt(SAVED_KEY_CLEAR_TIMES, 0);
    // The item and recovery times start from now, while the two expUp times start from 0.
    // lastStaminaChangeTime is not written here, so in a new store it loads as 0.0.
    AppData::setDouble(SAVED_KEY_LAST_ITEM_BORN_TIME, now);
    AppData::setDouble(SAVED_KEY_RECOVERY_EXP_UP_TIME, now);
    AppData::setDouble(SAVED_KEY_RECOVERY_EXP_UP_TIME_TW, now);
    AppData::setDouble(SAVED_KEY_EXP_UP_TIME, 0.0);
    AppData::setDouble(SAVED_KEY_EXP_UP_TIME_TW, 0.0);
    // This count, the login time and the training count have no row in the field table, so load
    // and save pass them by.
    AppData::setInt(SAVED_KEY_ITEM_BORN_COUNT, 20);
    AppData::setInt(SAVED_KEY_LOGIN_TIME, wholeSeconds(now));
    AppData::setInt(SAVED_KEY_TRAINING_COUNT, 0);
}

void PD::init() {
    // Saving straight after loading puts the bounded values back, so the store agrees with the
    // object.
    load();
    save();
}

void PD::load() {
    const eng::Store& s = eng::engine().store();
    for (const auto& f : fields()) {
        switch (f.storage) {
        case Storage::None:
            // Nothing to read: the field keeps the value it has in the object.
            break;
        case Storage::Int:
            this->*std::get<int PD::*>(f.member) = s.getInt(f.key);
            break;
        case Storage::Double:
            this->*std::get<double PD::*>(f.member) = s.getDouble(f.key);
            break;
        case Storage::Bool:
            this->*std::get<bool PD::*>(f.member) = s.getBool(f.key);
            break;
        case Storage::String:
            this->*std::get<std::string PD::*>(f.member) = s.getString(f.key);
            break;
        case Storage::SecondsAsDouble:
            // Held as an int but stored as a double; writeFields converts it back the other way.
            this->*std::get<int PD::*>(f.member) = wholeSeconds(s.getDouble(f.key));
            break;
        }
    }
    // Runs after the loop, when every stored field has been read, as it takes the whole object.
    stored_bounds::boundPlayer(*this);
}

// --- saving ---

void PD::writeFields(const std::vector<const Field*>& list) {
    // The values come from the shared instance, whichever object the caller was working on.
    // Changes made to any other PlayerData are not written.
    const PlayerData& p = *getInstance();
    eng::Store& s = eng::engine().store();
    // Opened before the first write, so that the fields of one list go in together.
    eng::StoreGroup group(s);
    for (const Field* f : list) {
        switch (f->storage) {
        case Storage::None:
            break;
        case Storage::Int:
            s.setInt(f->key, p.*std::get<int PD::*>(f->member));
            break;
        case Storage::Double:
            s.setDouble(f->key, p.*std::get<double PD::*>(f->member));
            break;
        case Storage::Bool:
            s.setBool(f->key, p.*std::get<bool PD::*>(f->member));
            break;
        case Storage::String:
            s.setString(f->key, p.*std::get<std::string PD::*>(f->member));
            break;
        case Storage::SecondsAsDouble:
            s.setDouble(f->key, static_cast<double>(p.*std::get<int PD::*>(f->member)));
            break;
        }
    }
}

// Names every field that has a key. A new stored field must be added here as well as to the table,
// or load would read it and no full save would write it. The list is looked up once, on the first
// call.
void PD::save() {
    static const auto order = fieldsNamed({"userName",
                                           "charaAName",
                                           "charaBName",
                                           "charaId",
                                           "storyId",
                                           "gameClear",
                                           "selectedGalleryIds",
                                           "power",
                                           "stamina",
                                           "battleLv",
                                           "battleLoseTimes",
                                           "staminaMax",
                                           "evolveStep",
                                           "toEvolve",
                                           "enemyCount",
                                           "enemyBornMaxCount",
                                           "exp",
                                           "needExp",
                                           "trainingLvMax",
                                           "expTraining",
                                           "needExpTraining",
                                           "soundBGM",
                                           "soundSE",
                                           "lastStaminaChangeTime",
                                           "lastItemBornTime",
                                           "recoveryExpUpTime",
                                           "recoveryExpUpTimeTw",
                                           "expUpTime",
                                           "expUpTimeTw",
                                           "clearTimes"});
    writeFields(order);
}

// --- what is owed ---

const char* PD::owedKey(Owed what) {
    switch (what) {
    case Owed::ClearBonus:
        return SAVED_KEY_CLEAR_BONUS_OWED;
    case Owed::Chapter:
        return SAVED_KEY_CHAPTER_OWED;
    case Owed::Heart:
        return SAVED_KEY_HEART_OWED;
    }
    // Reached only by a value that matches none of the cases.
    return SAVED_KEY_CLEAR_BONUS_OWED;
}

// Read from the store each time; the object holds no copy that could fall out of step.
bool PD::isOwed(Owed what) { return AppData::getBool(owedKey(what)); }

void PD::setOwed(Owed what, bool owed) { AppData::setBool(owedKey(what), owed); }

void PD::writeMarks(std::initializer_list<OwedMark> marks) {
    for (const OwedMark& m : marks)
        setOwed(m.what, m.owed);
}

// The outer group joins the fields and the marks. Written apart, a crash between them could leave
// a reward given and still owed, or neither given nor owed.
void PD::save(std::initializer_list<OwedMark> marks) {
    eng::StoreGroup group(eng::engine().store());
    save();
    writeMarks(marks);
}

// As save with marks, but with only the fields of a character change.
void PD::saveEvolveData(std::initializer_list<OwedMark> marks) {
    eng::StoreGroup group(eng::engine().store());
    saveEvolveData();
    writeMarks(marks);
}

// As save with marks, but with only the stamina fields.
void PD::saveStaminaData(std::initializer_list<OwedMark> marks) {
    eng::StoreGroup group(eng::engine().store());
    saveStaminaData();
    writeMarks(marks);
}

namespace {
constexpr int kNeedExpColumn = 7;
constexpr int kLastCharaId = 11;       // heaven; the level-up after it wraps round
constexpr int kWrappedCharaId = 12;    // takes the first character's target
// A heart is added up to this stamina, so an owed heart can raise it to 5 at most.
constexpr int kMostStaminaForAHeart = 4;
} // namespace

// Moves on to the next character and its story. Call it on the shared instance, since the save
// below writes that object's values. It does not check that the level-up is due; hasLevelUpPending
// answers that. Experience above the target is dropped: 120 of 100 becomes 0, not 20.
void PD::levelUp(const CsvTable& enemyTable, int fieldSize) {
    ++charaId;
    // From 3 the character becomes 4 and takes row 4; from 11 it becomes 12 and takes row 0. A row
    // beyond the table gives a target of 0.
    const int row = charaId == kWrappedCharaId ? 0 : charaId;
    needExp = CSVLoader::cellInt(CSVLoader::row(enemyTable, static_cast<std::size_t>(row)), kNeedExpColumn);
    ++storyId;
    exp = 0;
    battleLv = 1;
    enemyCount = fieldSize;
    // Holds the new character and the cleared debt together. If only the first were stored,
    // giveOwedExp would later credit the new character with the old one's experience.
    eng::StoreGroup group(eng::engine().store());
    // The new chapter is marked as owed in the same write as the character that brings it.
    saveEvolveData({{Owed::Chapter, true}});
    AppData::setInt(SAVED_KEY_EXP_OWED, 0); // what still flies is the old character's
}

// A negative stored amount counts as nothing owed.
int PD::owedExp() { return std::max(0, AppData::getInt(SAVED_KEY_EXP_OWED)); }

// Adds to what is already owed: 30 and then 20 make 50. Zero and negative amounts write nothing.
void PD::oweExp(int amount) {
    if (amount <= 0) return;
    AppData::setInt(SAVED_KEY_EXP_OWED, stored_bounds::saturatingSum(owedExp(), amount));
}

// Paying is limited to the debt: with 30 owed, paying 10 leaves 20, paying 50 leaves 0 and paying
// -5 leaves 30.
void PD::payOwedExp(int paid) { AppData::setInt(SAVED_KEY_EXP_OWED, owedExp() - std::clamp(paid, 0, owedExp())); }

// Moves the whole debt into the player's experience and returns whether there was one. It does not
// level up, even if the target is now reached.
bool PD::giveOwedExp() {
    const int owed = owedExp();
    if (owed <= 0) return false;
    PlayerData& p = *getInstance();
    p.exp = stored_bounds::saturatingSum(p.exp, owed);
    // The raised experience and the cleared debt go in together, or a crash between them would
    // have the same amount added again at the next call.
    eng::StoreGroup group(eng::engine().store());
    saveBattleData();
    AppData::setInt(SAVED_KEY_EXP_OWED, 0);
    eng::log::info("experience {} still in flight when the app closed: added now, {} of {}", owed, p.exp, p.needExp);
    return true;
}

// A target of 0 never counts as reached. With 50 of 50 and both ids at 2 the answer is true; with
// the character at 12 it is false, because 11 is the last that can level up. levelUp raises both
// ids by one, so ids that were equal stay equal.
bool PD::hasLevelUpPending() const {
    return needExp > 0 && exp >= needExp && charaId >= 0 && charaId <= kLastCharaId && storyId == charaId;
}

bool PD::giveOwedHeart() {
    if (!isOwed(Owed::Heart)) return false;
    PlayerData& p = *getInstance();
    // Stamina 4 becomes 5, while 5 or more stays as it is. The mark is cleared in either case, so
    // a heart that finds no room is not kept for later.
    if (p.stamina <= kMostStaminaForAHeart) ++p.stamina;
    save({{Owed::Heart, false}});
    eng::log::info("the heart of the last burst lands now: stamina {}", p.stamina);
    return true;
}

// Covers every member levelUp changes, along with evolveStep and toEvolve; a field added to
// levelUp belongs in this list too.
void PD::saveEvolveData() {
    static const auto order = fieldsNamed(
        {"charaId", "storyId", "evolveStep", "toEvolve", "exp", "needExp", "battleLv", "enemyCount"});
    writeFields(order);
}

void PD::saveBattleLv() {
    static const auto order = fieldsNamed({"battleLv", "battleLoseTimes"});
    writeFields(order);
}

// giveOwedExp relies on exp being in this list; without it the debt would be cleared and the gain
// not stored.
void PD::saveBattleData() {
    static const auto order = fieldsNamed({"lastItemBornTime", "enemyCount", "exp", "battleLoseTimes"});
    writeFields(order);
}

// The time of the last change goes with the stamina it belongs to, so a reload does not pair one
// with an older other.
void PD::saveStaminaData() {
    static const auto order = fieldsNamed({"stamina", "staminaMax", "lastStaminaChangeTime"});
    writeFields(order);
}

// --- the countdown label ---

std::string PD::getUnmeiLblStr() {
    // Indexed by storyId: 1 gives "99", 10 gives "0" and 11 gives "∞".
    static const char* const labels[] = {"0", "99", "92", "78", "65", "50", "38", "27", "13", "7", "0", "∞"};
    constexpr int last = static_cast<int>(std::size(labels)) - 1;
    int id = getInstance()->storyId;
    if (id < 0) id = 0;
    // Needed after the level-up from the last character: a storyId of 12 is past the table and
    // keeps showing "∞".
    if (id > last) id = last;
    return labels[id];
}
