<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>Web: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About velmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora Version 1.1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail to Me</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>File(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Single File	Ctrl+N(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open MD5 MD5SUM* File...	Ctrl+O(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save(&amp;A)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReFile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD5(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(&amp;D)Delete Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Bar(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Bar(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About velmora(&amp;A)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder...	Ctrl+Shift+N(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Again	F5(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Going Past Unreadable Files(&amp;K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems Only	Ctrl+Shift+P(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Problem	F8(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Problem	Shift+F8(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare With Clipboard	Ctrl+Shift+V(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find New Files	Ctrl+Shift+F(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Digests As…	Ctrl+Shift+S(&amp;G)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>File Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run MD5 Check
Run MD5 Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Selected file
Delete Selected file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All
Delete All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add every file under a folder, with its digest
Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark files that cannot be read and go on, instead of stopping the run
Keep Going Past Unreadable Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show only the rows that are modified, missing or unreadable
Problems Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the next modified, missing or unreadable row
Next Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the previous modified, missing or unreadable row
Previous Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check every row again, as if none had been checked
Check Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Single file
 verify Single file MD5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open MD5 list File(MD5SUMS etc)
Open MD5 list File(MD5SUMS etc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File
Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文档
保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check this file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About
About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit
Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide Toolbar
Show/Hide Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide Statusbar
Show/Hide Statusbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare the selected file with the digest on the clipboard
Compare With Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pass over listed files that do not exist, without stopping the run
Skip Files That Are Not Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the files under the list&apos;s folder that the list does not name, and find moved files
Find New Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write a checksum list of the folder as it is now, with the digests just computed
Save Digests As</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>File not Modify  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a checksum list: line %2 is longer than 1 MiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changed while it was being read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1Can&apos;t Open File Please Check it</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saving here writes this check&apos;s results in place of the expected digests that %1 holds; %n expected digests will be lost. Save anyway?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>MD5SUMS File (MD5SUM*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checksum lists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD5SUMS Files (MD5SUM*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AllFiles (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These digests are %1, found from the first file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No line of %1 is a checksum line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a signature; open the list it signs: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the Signed List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computed %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown error occurred while accessing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 contains an invalid path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be opened because there are too many open files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An invalid file handle was associated with %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be removed because it is the current directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be created because the directory is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seek failed on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hardware I/O error was reported while accessing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sharing violation occurred while accessing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A locking violation occurred while accessing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk full while accessing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unnamed file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal application error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file could not be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file or folder; the settings are left alone (defaults are used and nothing is saved)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the settings could not be saved to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print each FILE&apos;s digest (standard input when none or -) as md5sum, sha256sum ... print it, or in their --tag form; NAME is one of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(the default),</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Exit status of both: 0 when all went well, 1 otherwise.

Exit status: 0 when the program ran and ended normally or a switch did its job;
1 when start-up ended on a failure: FILE could not be opened (with or without
-p/-pt), or -Unregister could not remove the settings.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--check and --digest cannot be used together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid number of threads: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--threads %1 is more than %2 per CPU; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos; for %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid algorithm &apos;%1&apos; (one of %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: cannot open a display (%1); --check and --digest work without one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no X server answers at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WAYLAND_DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no Wayland compositor answers at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISPLAY and WAYLAND_DISPLAY are not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qt&apos;s Wayland plugin is not installed (package qt6-wayland)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The files, their digests and whether each still matches its list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stops the run; the rows not reached stay unchecked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(N bits, %1 to %2 in steps of 8),</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passed: %1    Modified: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good signature from %1 (key %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAD signature: %1 was changed after it was signed. Do not trust its digests.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed by key %1, which is not in your keyring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The signature of %1 could not be checked: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Key…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenPGP keys (*.asc *.gpg *.key *.pgp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Import these keys into your keyring?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User id: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no OpenPGP key: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key in %1 could not be imported: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAD signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>signed by key %1, which is not in the keyring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the signature could not be checked: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Not Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 matches the digest in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does NOT match the digest in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest matches %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest does NOT match %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the file to compare with the clipboard&apos;s digest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n listed files are not here.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Moved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: velmora [switches] [FILE]

Computes MD5 digests of files and checks files against MD5SUMS lists.
The first argument that is not a switch is opened (later ones are ignored).
Switches begin with -, or with / when the word is a known switch
(so /home/me/file is a file). After --, every argument is a file name
(velmora -- -p opens a file named -p).

  -p FILE, -pt FILE           open FILE without a window (it joins the recent files) and end
  -Register, -Regserver       end at once; nothing to register
  -Unregister, -Unregserver   delete the settings file, confirm (not with -Embedding), end
  -Embedding, -Automation     no effect
  -dde                        no effect: starts as without a switch
  --list LIST                 start with the checksum list LIST loaded as by File &gt; Open MD5 MD5SUM* File
                              (the same boxes on failure; the window then starts empty)
  --help                      print this usage line and table and end (no window, no settings)
  --version                   print velmora 1.1.0.1 and end (no window, no settings)

Command-line modes (no window, no display, no settings; output as coreutils writes it):
  velmora --check [OPTION]... [LIST]...
      check files against each LIST (standard input when none or -), as md5sum -c,
      sha1sum -c ... b2sum -c do for a list of one algorithm, and cksum -c for a list
      that mixes algorithms; names are looked up from the current folder
        --quiet            print no OK lines
        --status           print nothing; the exit status tells
        --strict           fail a list with improperly formatted lines
        -w, --warn         warn about each improperly formatted line
        --ignore-missing   pass over listed files that do not exist
        --new-files        then print NAME: NEW for each file under the list&apos;s folder
                           that the list does not name
        --require-signature  read the files only when each LIST&apos;s OpenPGP signature
                           (LIST.gpg, LIST.asc, LIST.sig, or clear-signed) is good
        --threads N        read with N workers (0: one per CPU)
  velmora --digest [--algorithm NAME] [--tag] [--threads N] [FILE]...
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file (devices and FIFOs are not read)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list names files across the whole system: %1 has more than %2 folders to look through for new files. Go on?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of the files have no digest yet (not checked, or unreadable) and will be left out of the list. Save anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find New Files compares a list&apos;s folder with the list: open a checksum list first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot start the window program %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message numerus="yes">
        <source>All %n files passed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 modified, %2 missing or unreadable, of %n files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Show Problems Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify MD5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;Digest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Algorithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digest new files with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lines of the list are not checksum lines and were skipped</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>File Number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passed Files  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Files %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files: %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes: %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes: %1 of at least %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
