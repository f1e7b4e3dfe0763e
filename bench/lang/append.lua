-- Appending to one string: 65,536 appends of 16 characters, each making a
-- new string with the old one copied (up to 1 MB). Prints the length.
local s = ""
for i = 1, 65536 do
  s = s .. "0123456789abcdef"
end
print(#s)
