-- The LÖVE side of the sprite scene (numbers as in Scene.hpp): one love.graphics.draw per
-- sprite per frame with a quad of the atlas. Prints "love N ms_per_frame draw_calls".
-- With PEER_NODRAW=1 it runs the same per-sprite loop (positions, angles, the quad picked)
-- without drawing or a window and prints "love-nodraw N cpu_ms_per_frame 0", the CPU time
-- (os.clock) of the loop: LÖVE's own share, next to our null-renderer figure.
local N = tonumber(os.getenv("PEER_N") or "5000")
local NODRAW = os.getenv("PEER_NODRAW") == "1"
local ATLAS, CELL, SCALE = 1024, 64, 0.08
local CELLS = ATLAS / CELL
local WARMUP, MEASURED = 60, 300

local function cellColor(cx, cy)
  local r = 64 + (cx * 12) % 192
  local g = 64 + (cy * 12) % 192
  local b = 255 - (cx * cy) % 128
  return r / 255, g / 255, b / 255
end

local image, quads, motion = nil, {}, {}
local loopTime = 0

local function setup()
  local data = love.image.newImageData(ATLAS, ATLAS)
  data:mapPixel(function(x, y)
    local cx, cy = math.floor(x / CELL), math.floor(y / CELL)
    local lx, ly = x % CELL, y % CELL
    if lx < 2 or ly < 2 or lx >= CELL - 2 or ly >= CELL - 2 then return 0, 0, 0, 0 end
    local r, g, b = cellColor(cx, cy)
    return r, g, b, 1
  end)
  image = love.graphics.newImage(data)
  for i = 0, CELLS * CELLS - 1 do
    quads[i] = love.graphics.newQuad((i % CELLS) * CELL, math.floor(i / CELLS) * CELL, CELL, CELL, ATLAS, ATLAS)
  end
  for i = 0, N - 1 do
    local a = i * 0.6180339887; a = a - math.floor(a)
    local b = i * 0.4142135623; b = b - math.floor(b)
    motion[i] = { a * 1280, b * 720, (a - 0.5) * 120, (b - 0.5) * 120, (a + b - 1) * 4 }
  end
end

local function fmod(a, m) return a - m * math.floor(a / m) end

local function drawFrame(f)
  local t = f / 60
  love.graphics.origin()
  love.graphics.clear(0, 0, 0, 1)
  local cellCount = CELLS * CELLS
  for i = 0, N - 1 do
    local m = motion[i]
    local x = fmod(m[1] + m[3] * t, 1280)
    local y = fmod(m[2] + m[4] * t, 720)
    -- the framework's sprites turn about their centre: so do these
    love.graphics.draw(image, quads[i % cellCount], x + CELL * SCALE / 2, y + CELL * SCALE / 2, m[5] * t,
      SCALE, SCALE, CELL / 2, CELL / 2)
  end
end

-- The same loop with the draw call left out; the result is kept so nothing is skipped.
local sink = 0
local function loopFrame(f)
  local t = f / 60
  local cellCount = CELLS * CELLS
  for i = 0, N - 1 do
    local m = motion[i]
    local x = fmod(m[1] + m[3] * t, 1280)
    local y = fmod(m[2] + m[4] * t, 720)
    local q = quads[i % cellCount]
    sink = sink + x + CELL * SCALE / 2 + y + CELL * SCALE / 2 + m[5] * t + q
  end
end

local function runNoDraw()
  for i = 0, N - 1 do
    local a = i * 0.6180339887; a = a - math.floor(a)
    local b = i * 0.4142135623; b = b - math.floor(b)
    motion[i] = { a * 1280, b * 720, (a - 0.5) * 120, (b - 0.5) * 120, (a + b - 1) * 4 }
  end
  for i = 0, CELLS * CELLS - 1 do quads[i] = i end
  for f = 0, WARMUP - 1 do loopFrame(f) end
  local start = os.clock()
  for f = WARMUP, WARMUP + MEASURED - 1 do loopFrame(f) end
  local ms = (os.clock() - start) * 1000 / MEASURED
  io.write(string.format("love-nodraw %d %.3f 0\n", N, ms))
  io.flush()
  if sink ~= sink then io.write("nan\n") end
end

function love.run()
  if NODRAW then
    runNoDraw()
    return function() return 0 end
  end
  setup()
  local frame, start, calls = 0, nil, 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    if frame == WARMUP then start = love.timer.getTime() end
    local loopStart = love.timer.getTime()
    drawFrame(frame)
    if frame >= WARMUP then loopTime = loopTime + love.timer.getTime() - loopStart end
    calls = love.graphics.getStats().drawcalls
    love.graphics.present()
    frame = frame + 1
    if frame == WARMUP + MEASURED then
      local ms = (love.timer.getTime() - start) * 1000 / MEASURED
      io.write(string.format("love %d %.3f %d\n", N, ms, calls))
      -- The per-sprite loop with its draw calls (LÖVE's transforms and batching, before the
      -- present): the nearest to our null-renderer figure that LÖVE can run.
      io.write(string.format("love-loop %d %.3f %d\n", N, loopTime * 1000 / MEASURED, calls))
      io.flush()
      return 0
    end
  end
end
