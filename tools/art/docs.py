"""Writes the lists the content writers pick from: story backgrounds, faces, the cast, the items."""
import os

import backgrounds
import characters
import enemies
import particles

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, text):
    with open(os.path.join(HERE, name), "w") as fh:
        fh.write(text)


def make():
    lines = ["# Story backgrounds", "",
             "Story table column 2 takes these numbers (\"Images/story/bg_%02d.jpg\"); -1 is narration on",
             "black and 0 no picture. All are 640 x 1136.", "", "| id | place |", "|---|---|"]
    lines += ["| %d | %s |" % (k, v) for k, v in sorted(backgrounds.STORY_PLACES.items())]
    write("story_backgrounds.md", "\n".join(lines) + "\n")

    lines = ["# Faces", "",
             "Face numbers for the comment table (column 5) and the story table (column 4). The face",
             "pictures show on characters 3 to 8 only; the others keep the face drawn on their body.",
             "0 fades the face out. Face 6 is the normal face (the gallery and the heaven visitors use it);",
             "face 1 shows at a heart burst.", "", "| face | name | looks |", "|---|---|---|"]
    lines += ["| %d | %s | %s |" % (k, v[0], v[1]) for k, v in sorted(characters.FACES.items())]
    write("faces.md", "\n".join(lines) + "\n")

    lines = ["# Cast", "",
             "The body pictures \"Images/chara/img_%02d_body.png\" (story column 3, home and gallery).", "",
             "| id | who |", "|---|---|"]
    lines += ["| %d | %s |" % (k, v["desc"]) for k, v in sorted(characters.CAST.items())]
    lines += ["", "# Items of the battles", "",
              "\"Images/img_enemy%d_%d.png\", one kind per character id (the stage names of the enemy",
              "table can name them).", "", "| id | kind |", "|---|---|"]
    lines += ["| %d | %s (%s) |" % (k, v[0], v[1]) for k, v in sorted(enemies.KINDS.items())]
    write("cast.md", "\n".join(lines) + "\n")
    write_readme()


# where each picture is used (file name patterns, first match wins)
USES = [
    ("Images/bg_??_01.jpg", "room of character NN: home screen background (anchored bottom-left), gallery page NN"),
    ("Images/story/bg_*.jpg", "story background (centred); bg_02 is also gallery page 1"),
    ("Images/bg_battle*.png", "battle field of character N (anchor top centre)"),
    ("Images/chara/img_*_body.png", "body of character NN, centred on the figure's origin (home (320,230), story (320,250), gallery (320,550) x0.6)"),
    ("Images/chara/img_face_*.png", "face N, laid over bodies 03-08 on the same canvas"),
    ("Images/img_enemy*_1.png", "battle item, idle pose 1 and defeat (x0.7 in battle); stage panel picture (x1)"),
    ("Images/img_enemy*_2.png", "battle item, idle pose 2"),
    ("Images/img_enemy*_3.png", "battle item, plain variant (loaded and tinted with the others, kept hidden)"),
    ("Images/tutorial_*.png", "tutorial page, centred over a dim layer; close button at y 135, arrows at y 500"),
    ("Images/title.png", "logo of the title scene, centred at 65 % height"),
    ("Images/bg_home.png", "title scene background"),
    ("Images/bg_help.png", "help screen background"),
    ("Images/bg_gallery.png", "gallery background"),
    ("Images/bg_header.png", "home header strip (anchor top-left at the top); names at y 1066-1119, heart tray at y 1022"),
    ("Images/bg_header_countdown.png", "countdown tab under the heart tray, lower-left at (432,948); shown with the countdown"),
    ("Images/bg_header_unmei.png", "destiny band under the header (anchor top-left at h-90); days at x 162-262"),
    ("Images/header_help.png", "help header (anchor top-left at h-15)"),
    ("Images/header_gallery.png", "gallery header (anchor top-left at h-15)"),
    ("Images/bg_popup.png", "popup background, centred; title y 760, message y 430-730, buttons y 420"),
    ("Images/bg_popup_edit.png", "name-entry popup, centred at (320,788); title y 1000, edit box y 665-735, button y 610"),
    ("Images/bg_edit.png", "edit box background, 470 x 70 at (85,665)"),
    ("Images/bg_comment.png", "speech balloon, drawn 600 x 200 at 0.98 x 1.2 around (320,350)"),
    ("Images/bg_story_label1.png", "story text box, narrator (anchor bottom centre at (320,100), x1 wide, x1.4 tall)"),
    ("Images/bg_story_label2.png", "story text box, the hero (blue name tab under the name at (10..310, 480))"),
    ("Images/bg_story_label3.png", "story text box, the women (pink name tab)"),
    ("Images/bg_stage_select.png", "bottom bar of the home screen, centred at (320,125): from under the buttons (y 200) to the bottom edge"),
    ("Images/stage_select_2.png", "stage panel frame, centred; item at y 660, title band y 456-530, progress plate y 402-446"),
    ("Images/img_statusbar_battle.png", "battle status strip (anchor top-left at the top); experience trough at y 1053"),
    ("Images/img_gage1.png", "experience bar fill, from (18,1053)"),
    ("Images/img_gage_fever_bg.png", "fever gauge background at (320,830)"),
    ("Images/img_gage_fever.png", "fever gauge fill"),
    ("Images/img_touch_gage_title.png", "touch gauge caption at (70,950)"),
    ("Images/img_touch_gage_bg.png", "touch gauge trough, turned -90 degrees at (70,840)"),
    ("Images/img_touch_gage.png", "touch gauge fill, 125 long, turned -90 degrees"),
    ("Images/img_touch_gage_heart.png", "marker riding the touch gauge"),
    ("Images/img_heart_small.png", "stamina heart, header"),
    ("Images/img_heart_blank.png", "empty stamina slot, header"),
    ("Images/img_heart_big.png", "heart burst at the screen centre"),
    ("Images/img_stage_clear.png", "level-up banner at (320,850); its tab is on top: the next-story sign covers its foot"),
    ("Images/img_nextstory.png", "blinking 'tap for the story' at (320,750)"),
    ("Images/img_fever_now.png", "fever banner, drops to (320,916); its tab is on top: the fever gauge (y 798-862) covers its foot"),
    ("Images/img_fevertime_fin.png", "end of fever banner at (320,860)"),
    ("Images/img_alpaca.png", "alpaca button (x1.5) at (565,560), right of the figure; gallery pages 5-9 at (560,800)"),
    ("Images/navi.png", "tutorial pointing hand (x0.5), points right"),
    ("Images/btn_common.png", "popup button, 150 wide, caption drawn by the game"),
    ("Images/btn_common_active.png", "popup button, pressed"),
    ("Images/btn_close*.png", "close button (anchor bottom centre at (320,145) / (320,135))"),
    ("Images/btn_menu.png", "home 'collect' button at (320,200): opens the stage panel"),
    ("Images/btn_menu_active.png", "same, pressed"),
    ("Images/btn_menu_help*.png", "home help button at (120,200)"),
    ("Images/btn_menu_story*.png", "home gallery button at (520,200)"),
    ("Images/btn_start*.png", "stage panel start button at (320,340)"),
    ("Images/btn_cancel*.png", "stage panel cancel button at (320,250)"),
    ("Images/btn_skip.png", "story skip button (anchor top-left at (20,1100))"),
    ("Images/btn_tutorial_right.png", "page arrow (the left arrow is its mirror)"),
    ("Images/img_page_dot.png", "tutorial page dot at y 248, 30 apart; tinted by the viewer, the others at x0.75"),
    ("Images/btn_bgm.png", "music switch, on"),
    ("Images/btn_bgm_active.png", "music switch, off (its selected picture)"),
    ("Images/btn_se.png", "sound effect switch, on"),
    ("Images/btn_se_active.png", "sound effect switch, off (its selected picture)"),
    ("Images/bg_help_btn*.png", "help topic button, caption drawn by the game at y 57"),
    ("Images/bg_gallery_btn*.png", "gallery 'view story' button at (320,235), caption drawn by the game"),
    ("Particles/tex_*.png", "particle texture (white, tinted by the definitions)"),
]


def inventory():
    import fnmatch
    import glob
    from PIL import Image
    import artlib
    root = artlib.OUT_ROOT
    rows = []
    files = sorted(glob.glob(os.path.join(root, "Images", "**", "*.*"), recursive=True)) + \
        sorted(glob.glob(os.path.join(root, "Particles", "*.png")))
    for path in files:
        rel = os.path.relpath(path, root)
        use = next((u for pat, u in USES if fnmatch.fnmatch(rel, pat)), "")
        w, h = Image.open(path).size
        rows.append("| `%s` | %d x %d | %s |" % (rel, w, h, use))
    return rows


def write_readme():
    path = os.path.join(HERE, "README.md")
    text = open(path).read()
    mark = "## Every picture"
    text = text.split(mark)[0].rstrip() + "\n\n" + mark + "\n\n" + \
        "Sizes in pixels (= design units at scale 1). Positions are design units, origin at the lower left.\n\n" + \
        "| file | size | where it is used |\n|---|---|---|\n" + "\n".join(inventory()) + "\n\n" + \
        "## Particle definitions\n\n`assets/Particles/NAME.plist`, keys as the engine reads them " + \
        "(engine/ui/README.md); textures under `assets/Particles/`.\n\n" + \
        "| name | texture | blend | duration | life | what |\n|---|---|---|---|---|---|\n" + \
        "\n".join("| `%s` | `%s` | %s | %s | %s | %s |" % (n, d["texture"], d["blend"],
                   "endless" if d["duration"] < 0 else "%g s" % d["duration"], "%g s" % d["life"], particles.USES[n])
                   for n, d in particles.DEFS.items()) + "\n"
    with open(path, "w") as fh:
        fh.write(text)
