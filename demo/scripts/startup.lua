-- The demo game's start-up script: a Lua definition script of the game
-- data, run once when the game has loaded and before its start action.
-- It leaves what the rest of the game's scripts share in the table `demo`
-- and draws the game's title, and the labels of the verb bar and of the
-- menu in the game's language, over every frame through the graphics table.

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

-- The labels of the verb bar and of the menu are the game's own texts, in
-- the language the game is in now: each verb's name (ButtonName) centred on
-- its button, each menu button's name (ObjectName) centred on its button,
-- and the menu's hint, an object of its name alone, centred on its
-- position. getTextStr gives a text in the current language; a button
-- without a name (the language switch, whose picture names both languages)
-- shows none.
demo.labelFont = game:getObject(".FontLinks[Label]")
demo.hintFont = game:getObject(".FontLinks[Hint]")

-- The box (x, y, width, height) around a list of points.
local function boxOf(points)
  local left, top, right, bottom = math.huge, math.huge, -math.huge, -math.huge
  for _, p in ipairs(points) do
    left, top = math.min(left, p.x), math.min(top, p.y)
    right, bottom = math.max(right, p.x), math.max(bottom, p.y)
  end
  return left, top, right - left, bottom - top
end

local function label(row, nameField, font, x, y, width, height)
  return {row = row, field = nameField, font = font, x = x, y = y, width = width, height = height}
end

demo.verbLabels = {}
for _, verb in ipairs({"Look", "Use", "Take"}) do
  local button = getObject("Interfaces[Verbs].InterfaceButtons[" .. verb .. "]")
  local x, y, width, height = boxOf(button:getPoints(CButtonPolygon))
  table.insert(demo.verbLabels, label(button, CButtonName, demo.labelFont, x, y, width, height))
end
demo.menuLabels = {}
for _, name in ipairs({"Save", "Load", "NewGame", "Back", "Quit"}) do
  local object = getObject("Scenes[Menu].SceneObjects[" .. name .. "]")
  local x, y, width, height = boxOf(object:getPoints(CObjectPolygon))
  table.insert(demo.menuLabels, label(object, CObjectName, demo.labelFont, x, y, width, height))
end
local hint = getObject("Scenes[Menu].SceneObjects[Hint]")
local middle = hint:getPoint(CObjectPosition)
table.insert(demo.menuLabels, label(hint, CObjectName, demo.hintFont, middle.x, middle.y, 0, 0))

local function drawLabel(entry)
  local text = entry.row:getTextStr(entry.field)
  if text == "" then return end
  graphics.font = entry.font
  local size = graphics.fontDimension(text)
  graphics.drawFont(text, entry.x + (entry.width - size.x) // 2, entry.y + (entry.height - size.y) // 2)
end

-- The verb bar shows in every scene but a menu, where the menu's buttons
-- are; a dialog's choices are drawn over it.
function demoDrawLabels()
  local scene = game:getLink(CGameCurrentScene)
  if not scene:isEmpty() and scene:getBool(CSceneIsMenu) then
    for _, entry in ipairs(demo.menuLabels) do drawLabel(entry) end
  elseif game:getLink(CGameDialog):isEmpty() then
    for _, entry in ipairs(demo.verbLabels) do drawLabel(entry) end
  end
end

-- Stage 1: after the interfaces, before the cursor.
graphics.addDrawFunc("demoDrawTitle() demoDrawLabels()", 1)

-- The end-to-end test reads these back: the script ran, and the graphics
-- table measured the title with the game's font.
demoStartupRan = true
demoTitleWidth = demo.titleWidth
