/*
 * Turns ids and numbers into asset paths and lists the files for the content lint. catalogue walks
 * the header's tables and adds the picture families through the same path functions that the other
 * code can call, so a changed name pattern reaches the list as well.
 */
#include "core/Assets.h"

#include <fmt/format.h>

namespace assets {

std::string roomPicture(int chara) { return fmt::format("Images/bg_{:02d}_01.jpg", chara); }

// The number is not padded here, unlike in roomPicture: character 3 has bg_battle3.png but
// bg_03_01.jpg.
std::string battleField(int chara) { return fmt::format("Images/bg_battle{}.png", chara); }

std::string enemyPicture(int chara, int pose) { return fmt::format("Images/img_enemy{}_{}.png", chara, pose); }

std::string bodyPicture(int body) { return fmt::format("Images/chara/img_{:02d}_body.png", body); }

std::string facePicture(int face) { return fmt::format("Images/chara/img_face_{}.png", face); }

std::string storyBackground(int background) { return fmt::format("Images/story/bg_{:02d}.jpg", background); }

std::string tutorialPage(int tutorial, int page) {
    // Page 2 becomes tutorial_3_2.png and page 3 becomes tutorial_4_1.png. The call goes one level
    // deep, since neither 3 nor 4 is 6.
    if (tutorial == 6) return page <= 2 ? tutorialPage(3, page) : tutorialPage(4, 1);
    return fmt::format("Images/tutorial_{}_{}.png", tutorial, page);
}

std::string soundPath(std::string_view name) {
    std::string path(kSoundFolder);
    path += name;
    path += kSoundExtension;
    return path;
}

std::string soundPath(Sound s) { return soundPath(name(s)); }

std::string soundName(std::string_view path) {
    // The size must be greater, not equal, so that a name remains: "Sounds/.mp3" comes back
    // unchanged. For "Sounds/se_sun.mp3" the cut starts at 7 and takes 17 - 7 - 4 = 6 characters,
    // "se_sun".
    if (path.size() > kSoundFolder.size() + kSoundExtension.size() && path.starts_with(kSoundFolder) &&
        path.ends_with(kSoundExtension))
        return std::string(
            path.substr(kSoundFolder.size(), path.size() - kSoundFolder.size() - kSoundExtension.size()));
    return std::string(path);
}

std::vector<Asset> catalogue() {
    std::vector<Asset> out;
    auto picture = [&out](std::string path, std::string role) {
        out.push_back({std::move(path), Kind::Picture, std::move(role)});
    };
    for (const PictureRow& p : kPictures) picture(p.path, p.role);
    // Added by hand because the loop below does not reach them: it lists no story backgrounds, and
    // body 22 is beyond its range.
    picture(storyBackground(kOpeningGirlBackground), "the gallery's room of character 1");
    picture(bodyPicture(kOpeningGirlBody), "the gallery's body of character 1");
    picture(facePicture(kHeartFace), "the face after a heart burst");
    picture(facePicture(kVisitorFace), "the face of heaven visitors and of the gallery");
    for (int c = 0; c < kCharacters; ++c) {
        const std::string who = std::to_string(c);
        picture(roomPicture(c), "the room of character " + who);
        picture(battleField(c), "the battle field of character " + who);
        // There are 11 gallery pages for 12 characters, so character 11 is listed without a body.
        if (c < kGalleryPages) picture(bodyPicture(c), "the body of character " + who);
        for (int pose = 1; pose <= 3; ++pose)
            picture(enemyPicture(c, pose), "enemy picture " + std::to_string(pose) + " of stage " + who);
    }
    // Tutorial 4 has no row of its own; its page comes in as page 3 of tutorial 6. The pages of
    // tutorial 3 are listed twice, once under each tutorial.
    for (const TutorialRow& t : kTutorials)
        for (int page = 1; page <= t.pages; ++page)
            picture(tutorialPage(t.id, page), "page " + std::to_string(page) + " of tutorial " + std::to_string(t.id));
    for (const ParticleRow& p : kParticles) out.push_back({p.path, Kind::Particles, p.role});
    for (const SoundRow& s : kSounds)
        out.push_back({soundPath(s.name), s.kind, s.kind == Kind::Music ? "music" : "a sound effect"});
    for (const FontRow& f : kFonts) out.push_back({f.path, Kind::Font, "a font of the game's labels"});
    out.push_back({kSettingsFile, Kind::Settings, "the shipped settings"});
    return out;
}

} // namespace assets
