#pragma once

// Makes the organisation tree the frame of the company directory row, and the member view the
// frame of a discussion-group row until the group panel that embeds it takes that row over.
void RegisterDirectoryFrames();
