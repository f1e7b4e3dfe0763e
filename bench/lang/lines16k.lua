-- A text built line by line: 16,000 lines "line <i>", each appended to the
-- text so far, every append making a new string. Prints the length.
local s = ""
for i = 0, 16000 - 1 do
  s = s .. "line " .. i .. "\n"
end
print(#s)
