function love.conf(t)
  t.identity = "zelq-peer-sprites"
  t.window.title = "peer sprites"
  t.window.width = 1280
  t.window.height = 720
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  -- PEER_NODRAW=1: the Lua loop alone, as the null-renderer figure of ours; no window needed.
  if os.getenv("PEER_NODRAW") == "1" then
    t.window = false
    t.modules.window = false
    t.modules.graphics = false
  end
end
