<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>Copyright © 2026 the Chirrava developers.
Free software: GNU GPL 3 or later.
This program comes with NO WARRANTY.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>can&apos;t descend riff</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava initdat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t ascend vers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bnplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t descend rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t ascend rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t descend fmt_</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t ascend fmt_</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t read data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t ascend data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t alloc pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>initdat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t alloc mix dat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t get Wave device capabilities.
Is sound card correctly configured?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>initdat Chirrava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava bnplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This sound requires an updated version of Chirrava.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No sound is loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open wave device.
If present, may already be used by another application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t reset wav</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bnstop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t close wav</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t get wave device id.
Are your sound card drivers properly installed?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound output has gone away, so the sound was stopped.
Press Play when the sound output is back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t open .chv file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sound has no name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a sound name has at most %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>format version %1; this program plays 0 and 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a limit of the format is broken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t prepare pause wavhdr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nextdat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t write pause wav data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t prepare wavhdr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t write wav data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>No home folder: neither XDG_CONFIG_HOME nor HOME is set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the folder of %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file; it is not replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no file open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>written, but its folder could not be synced: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a plain file name (no folders, no &quot;..&quot;, no control characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not found in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not found in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read-only (its mode has no write bit)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link in a shared folder that is not another user&apos;s to follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it would be larger than a settings file may be</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program has held its update lock for %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its update lock kept changing hands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no settings file can have this name, or no settings folder is known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there, but it cannot be read as a settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value of %1 holds what a settings file cannot keep (a line break or NUL)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>Access online help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help table of contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help on using online Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About the Chirrava application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save settings and Quit Chirrava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open settings file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save current settings now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saves settings as file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/disable built-in timer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure program operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes the size of the window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves the window to another position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduces the window to an icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enlarges the window to it maximum size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switches to next window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closes the window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restores the window to its previous size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens task list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open Settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable &amp;Timer	Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Using help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Start with the desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: enter a whole number of minutes from %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: use only digits, &apos;:&apos;, a, p, m and blanks, at most %2 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed play length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average play minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average sleep minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file has no name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File read not successful.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be read as a settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava settings (*.ini)</source>
        <extracomment>Keep &quot;(*.ini)&quot;: the file dialog reads the files it lists from it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File write not successful.
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoundFile</name>
    <message>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only %1 bytes, too few for a RIFF header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a RIFF file: it starts with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a RIFF file of form %1, not &quot;chv_&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut short: its RIFF chunk claims %1 bytes, %2 follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no RIFF form &quot;chv_&quot; where one is searched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at byte %2 claims %3 bytes, %4 follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1, %2 bytes, lies after the RIFF form, which ends at byte %3, and is not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; 1 more &quot;data&quot; chunk after it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; %2 more &quot;data&quot; chunks after it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;vers&quot; runs past the end of the form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;rule&quot; runs past the end of the form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;fmt &quot; runs past the end of the form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1 is %2 bytes, too short to hold nChannels (a format has %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1, %2 bytes: nChannels is %3; a sound has 1 or 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;data&quot; runs past the end of the form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at byte %2 comes before &quot;fmt &quot; and is not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fmt_ chunk is %1 bytes; it needs at least %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels %1 (1 or 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unrecognized fmt_: wBitsPerSample %1 (8 or 16)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nSamplesPerSec %1 (%2 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rule chunk holds no rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file has %1 rules; at most %2 fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; at most %3 fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; it needs more than one frame (%3 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: %2 %3 is not a rule (0 to %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 but the file has no sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 is not a sample (0 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: excerpts need 8-bit samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: an excerpt needs a sample of at least %2 bytes; sample %3 has %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: grains need 8-bit samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: grains need a sample of at least %2 bytes; sample %3 has %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rule %1: grainLen %2 is outside 1 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at byte %2, %3 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; no &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; 1 &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; %2 &quot;data&quot; chunks follow &quot;fmt &quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Timer</name>
    <message>
        <source>Windows timer error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SpinTimer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EvTimer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Chirrava: no sound loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava: %1 (playing)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava: %1 (stopped)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::AboutDlg</name>
    <message>
        <source>About Chirrava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::HelpViewer</name>
    <message>
        <source>Chirrava Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::OptionsSheet</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::SDIDecFrame</name>
    <message>
        <source>Tmr</source>
        <comment>the timer indicator: three characters</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows %1 while the play-time timer is on; Ctrl+T turns it on and off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The timer is on, with nothing to stop or start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The timer stops the sound at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The timer starts the sound at %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::SettingsFileDialogs</name>
    <message>
        <source>Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::SingleInstance</name>
    <message>
        <source>%1 cannot be made: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link, not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to another user (uid %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can be opened by other users (mode %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava cannot make sure that only one copy of it runs.
%1
Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have that one removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava cannot start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::SoundAdding</name>
    <message>
        <source>&amp;Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep Both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Nothing was added to your sounds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a sound&apos;s file is named NAME.chv, without &quot;..&quot; or control characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sound named &quot;%1&quot; is already in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That folder is looked in first, so the one in %1 cannot take its place. Keep both, the new one as &quot;%2&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace it with the one in %1, or keep both, the new one as &quot;%2&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the one in %1 instead of it (which stays where it is), or keep both, the new one as &quot;%2&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound could not be added to your sounds.
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::SoundListModel</name>
    <message>
        <source>%1 (unusable)</source>
        <comment>a sound in the list that cannot be played</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::TAppDialog</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plays the selected sound. Down while the sound plays.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stops the sound. Down while the sound is stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound that Play plays.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top: shorter pauses and more boost higher up.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::THotLink</name>
    <message>
        <source>Opens the address in the web browser.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::TSetApp</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Play at start-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Minimize at start-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taskbar &amp;Tray icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fade out when the timer stops</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::TSetSaver</name>
    <message>
        <source>When scre&amp;en saver starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;top sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When scree&amp;n saver stops</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Star&amp;t sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sto&amp;p sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N&amp;o action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Saver</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::TSetTimer</name>
    <message>
        <source>&amp;minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>average &amp;play minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>average &amp;sleep minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>st&amp;art time (HH:MM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>st&amp;op time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Play &amp;Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Random Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Play &amp;Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enable Timer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chv::TrayIcon</name>
    <message>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Toggle sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Chirrava...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit Chirrava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chirrava is still running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its icon here opens the window again; &quot;Exit Chirrava&quot; in its menu ends the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no tray.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
