-- Strings held live: 20,000 strings of 700 characters, all kept in a table
-- until the end. Prints their total length.
local keep = {}
local total = 0
for i = 1, 20000 do
  keep[i] = string.rep("y", 700)
  total = total + #keep[i]
end
print(total)
