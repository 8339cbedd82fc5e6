-- The demo game's start-up script: a Lua definition script of the game
-- data, run once when the game has loaded and before its start action.
-- It leaves what the rest of the game's scripts share in the table `demo`.

demo = {
  title = "The Key to the Hall",
  -- The scene the game begins in; the start-up check of the end-to-end
  -- test compares it with the scene the game data names.
  firstScene = "Hall",
}

-- The end-to-end test reads this back to see that the script ran.
demoStartupRan = true
