#pragma once

// Makes the organisation tree the frame of the company directory row.
void RegisterDirectoryFrames();
