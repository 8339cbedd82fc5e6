-- The demo game's start-up script: a Lua definition script of the game
-- data, run once when the game has loaded and before its start action.
-- It leaves what the rest of the game's scripts share in the table `demo`
-- and draws the game's title over every frame through the graphics table.

demo = {
  title = "The Key to the Hall",
  -- The scene the game begins in.
  firstScene = "Hall",
  -- The game's one font (its Fonts row "Default", DejaVu Sans).
  font = game:getObject(".FontLinks[Default]"),
}

-- The title sits centred in a dark band at the top of the screen. Its
-- width is measured once, with the game's font.
graphics.font = demo.font
demo.titleWidth = graphics.fontDimension(demo.title).x
demo.titleX = (640 - demo.titleWidth) // 2

function demoDrawTitle()
  graphics.drawBox(0, 0, 640, 32, 0x241E1A, 0.75)
  graphics.font = demo.font
  graphics.drawFont(demo.title, demo.titleX, 5)
end

-- Stage 1: after the interfaces, before the cursor.
graphics.addDrawFunc("demoDrawTitle()", 1)

-- The end-to-end test reads these back: the script ran, and the graphics
-- table measured the title with the game's font.
demoStartupRan = true
demoTitleWidth = demo.titleWidth
