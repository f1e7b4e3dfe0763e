-- Strings held live: 20,000 strings of the length given as the argument,
-- all kept in a table until the end. Prints their total length.
local length = tonumber(arg[1])
local keep = {}
local total = 0
for i = 1, 20000 do
  keep[i] = string.rep("y", length)
  total = total + #keep[i]
end
print(total)
