<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>Web: </source>
        <translation>Web&#xa0;: </translation>
    </message>
    <message>
        <source>About velmora</source>
        <translation>À propos de velmora</translation>
    </message>
    <message>
        <source>velmora Version 1.1</source>
        <translation>velmora version 1.1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation>Courriel&#xa0;: </translation>
    </message>
    <message>
        <source>Mail to Me</source>
        <translation>Écrire</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Open Single File	Ctrl+N(&amp;N)</source>
        <translation>Ouvrir un &amp;fichier seul	Ctrl+N</translation>
    </message>
    <message>
        <source>Open MD5 MD5SUM* File...	Ctrl+O(&amp;O)</source>
        <translation>&amp;Ouvrir une liste MD5 (MD5SUM*)...	Ctrl+O</translation>
    </message>
    <message>
        <source>Save(&amp;A)...</source>
        <translation>&amp;Enregistrer sous...</translation>
    </message>
    <message>
        <source>ReFile</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>MD5(&amp;M)</source>
        <translation>&amp;MD5</translation>
    </message>
    <message>
        <source>Velmora</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>Edit(&amp;E)</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>(&amp;D)Delete Select</source>
        <translation>&amp;Retirer la sélection</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Tool Bar(&amp;T)</source>
        <translation>&amp;Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Status Bar(&amp;S)</source>
        <translation>Barre d&apos;é&amp;tat</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>About velmora(&amp;A)...</source>
        <translation>À &amp;propos de velmora...</translation>
    </message>
    <message>
        <source>Add Folder...	Ctrl+Shift+N(&amp;D)</source>
        <translation>Ajouter un &amp;dossier...	Ctrl+Maj+N</translation>
    </message>
    <message>
        <source>Check Again	F5(&amp;A)</source>
        <translation>Vérifier à &amp;nouveau	F5</translation>
    </message>
    <message>
        <source>Keep Going Past Unreadable Files(&amp;K)</source>
        <translation>&amp;Continuer après les fichiers illisibles</translation>
    </message>
    <message>
        <source>Problems Only	Ctrl+Shift+P(&amp;P)</source>
        <translation>&amp;Problèmes seulement	Ctrl+Maj+P</translation>
    </message>
    <message>
        <source>Next Problem	F8(&amp;N)</source>
        <translation>Problème &amp;suivant	F8</translation>
    </message>
    <message>
        <source>Previous Problem	Shift+F8(&amp;R)</source>
        <translation>Problème p&amp;récédent	Maj+F8</translation>
    </message>
    <message>
        <source>Compare With Clipboard	Ctrl+Shift+V(&amp;C)</source>
        <translation>&amp;Comparer au presse-papiers	Ctrl+Maj+V</translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here(&amp;S)</source>
        <translation>&amp;Ignorer les fichiers absents</translation>
    </message>
    <message>
        <source>Find New Files	Ctrl+Shift+F(&amp;F)</source>
        <translation>Trouver les &amp;nouveaux fichiers	Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>Save Digests As…	Ctrl+Shift+S(&amp;G)</source>
        <translation>Enregistrer les empreintes &amp;sous…	Ctrl+Shift+S</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>File Path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>Run MD5 Check
Run MD5 Check</source>
        <translation>Lancer la vérification MD5
Lancer la vérification MD5</translation>
    </message>
    <message>
        <source>Delete Selected file
Delete Selected file</source>
        <translation>Retirer de la liste les fichiers sélectionnés
Retirer les fichiers sélectionnés</translation>
    </message>
    <message>
        <source>Delete All
Delete All</source>
        <translation>Retirer tous les fichiers de la liste
Tout retirer</translation>
    </message>
    <message>
        <source>Add every file under a folder, with its digest
Add Folder</source>
        <translation>Ajouter tous les fichiers d&apos;un dossier, avec leur empreinte
Ajouter un dossier</translation>
    </message>
    <message>
        <source>Mark files that cannot be read and go on, instead of stopping the run
Keep Going Past Unreadable Files</source>
        <translation>Marquer les fichiers illisibles et continuer, au lieu d&apos;arrêter la vérification
Continuer après les fichiers illisibles</translation>
    </message>
    <message>
        <source>Show only the rows that are modified, missing or unreadable
Problems Only</source>
        <translation>Afficher seulement les lignes modifiées, manquantes ou illisibles
Problèmes seulement</translation>
    </message>
    <message>
        <source>Select the next modified, missing or unreadable row
Next Problem</source>
        <translation>Sélectionner la ligne suivante modifiée, manquante ou illisible
Problème suivant</translation>
    </message>
    <message>
        <source>Select the previous modified, missing or unreadable row
Previous Problem</source>
        <translation>Sélectionner la ligne précédente modifiée, manquante ou illisible
Problème précédent</translation>
    </message>
    <message>
        <source>Check every row again, as if none had been checked
Check Again</source>
        <translation>Vérifier à nouveau toutes les lignes, comme si aucune n&apos;avait été vérifiée
Vérifier à nouveau</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Open Single file
 verify Single file MD5</source>
        <translation>Ouvrir un fichier seul
Vérifier l&apos;empreinte MD5 d&apos;un fichier seul</translation>
    </message>
    <message>
        <source>Open MD5 list File(MD5SUMS etc)
Open MD5 list File(MD5SUMS etc)</source>
        <translation>Ouvrir une liste MD5 (MD5SUMS, etc.)
Ouvrir une liste MD5 (MD5SUMS, etc.)</translation>
    </message>
    <message>
        <source>Save File
Save</source>
        <translation>Enregistrer le fichier
Enregistrer</translation>
    </message>
    <message>
        <source>保存文档
保存</source>
        <translation>Enregistrer le document
Enregistrer</translation>
    </message>
    <message>
        <source>Check this file</source>
        <translation>Vérifier ce fichier</translation>
    </message>
    <message>
        <source>About
About</source>
        <translation>Afficher les informations sur le programme
À propos</translation>
    </message>
    <message>
        <source>Exit
Exit</source>
        <translation>Quitter
Quitter</translation>
    </message>
    <message>
        <source>EXT</source>
        <translation>EXT</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>MAJ</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>DÉF</translation>
    </message>
    <message>
        <source>OVR</source>
        <translation>RFP</translation>
    </message>
    <message>
        <source>REC</source>
        <translation>ENR</translation>
    </message>
    <message>
        <source>Show/Hide Toolbar
Show/Hide Toolbar</source>
        <translation>Afficher ou masquer la barre d&apos;outils
Afficher/masquer la barre d&apos;outils</translation>
    </message>
    <message>
        <source>Show/Hide Statusbar
Show/Hide Statusbar</source>
        <translation>Afficher ou masquer la barre d&apos;état
Afficher/masquer la barre d&apos;état</translation>
    </message>
    <message>
        <source>Compare the selected file with the digest on the clipboard
Compare With Clipboard</source>
        <translation>Comparer le fichier sélectionné à l&apos;empreinte du presse-papiers
Comparer au presse-papiers</translation>
    </message>
    <message>
        <source>Pass over listed files that do not exist, without stopping the run
Skip Files That Are Not Here</source>
        <translation>Passer les fichiers listés qui n&apos;existent pas, sans arrêter la vérification
Ignorer les fichiers absents</translation>
    </message>
    <message>
        <source>Add the files under the list&apos;s folder that the list does not name, and find moved files
Find New Files</source>
        <translation>Ajouter les fichiers du dossier de la liste qu&apos;elle ne nomme pas, et trouver les fichiers déplacés
Trouver les nouveaux fichiers</translation>
    </message>
    <message>
        <source>Write a checksum list of the folder as it is now, with the digests just computed
Save Digests As</source>
        <translation>Écrire une liste de sommes de contrôle du dossier tel qu&apos;il est, avec les empreintes qui viennent d&apos;être calculées
Enregistrer les empreintes sous</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... et %n autre.</numerusform>
            <numerusform>... et %n autres.</numerusform>
        </translation>
    </message>
    <message>
        <source>File not Modify  </source>
        <translation>Non modifié  </translation>
    </message>
    <message>
        <source>File Modify</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>File Missing</source>
        <translation>Manquant</translation>
    </message>
    <message>
        <source>File Unreadable</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>%1 is not a checksum list: line %2 is longer than 1 MiB.</source>
        <translation>%1 n&apos;est pas une liste de sommes de contrôle&#xa0;: la ligne %2 dépasse 1 Mio.</translation>
    </message>
    <message>
        <source>%1 changed while it was being read.</source>
        <translation>%1 a changé pendant sa lecture.</translation>
    </message>
    <message>
        <source>%1Can&apos;t Open File Please Check it</source>
        <translation>%1&#xa0;: impossible d&apos;ouvrir le fichier, veuillez le vérifier</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read:</source>
        <translation>
            <numerusform>%n fichier n&apos;a pas pu être lu&#xa0;:</numerusform>
            <numerusform>%n fichiers n&apos;ont pas pu être lus&#xa0;:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read:</source>
        <translation>
            <numerusform>%n dossier n&apos;a pas pu être lu&#xa0;:</numerusform>
            <numerusform>%n dossiers n&apos;ont pas pu être lus&#xa0;:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saving here writes this check&apos;s results in place of the expected digests that %1 holds; %n expected digests will be lost. Save anyway?</source>
        <translation>
            <numerusform>Enregistrer ici remplace les empreintes attendues que contient %1 par les résultats de cette vérification&#xa0;; %n empreinte attendue sera perdue. Enregistrer quand même&#xa0;?</numerusform>
            <numerusform>Enregistrer ici remplace les empreintes attendues que contient %1 par les résultats de cette vérification&#xa0;; %n empreintes attendues seront perdues. Enregistrer quand même&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>MD5SUMS File (MD5SUM*.*)</source>
        <translation>Fichier MD5SUMS (MD5SUM*.*)</translation>
    </message>
    <message>
        <source>Checksum lists</source>
        <translation>Listes de sommes de contrôle</translation>
    </message>
    <message>
        <source>MD5SUMS Files (MD5SUM*.*)</source>
        <translation>Fichiers MD5SUMS (MD5SUM*.*)</translation>
    </message>
    <message>
        <source>AllFiles (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>These digests are %1, found from the first file.</source>
        <translation>Ces empreintes sont en %1, d&apos;après le premier fichier.</translation>
    </message>
    <message>
        <source>No line of %1 is a checksum line.</source>
        <translation>Aucune ligne de %1 n&apos;est une ligne de somme de contrôle.</translation>
    </message>
    <message>
        <source>%1 is a signature; open the list it signs: %2</source>
        <translation>%1 est une signature&#xa0;; ouvrez la liste qu&apos;elle signe&#xa0;: %2</translation>
    </message>
    <message>
        <source>Open the Signed List</source>
        <translation>Ouvrir la liste signée</translation>
    </message>
    <message>
        <source>Expected %1: %2</source>
        <translation>Attendue (%1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucune)</translation>
    </message>
    <message>
        <source>Computed %1: %2</source>
        <translation>Calculée (%1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation>Raison&#xa0;: %1</translation>
    </message>
    <message>
        <source>No error occurred.</source>
        <translation>Aucune erreur ne s&apos;est produite.</translation>
    </message>
    <message>
        <source>An unknown error occurred while accessing %1.</source>
        <translation>Une erreur inconnue s&apos;est produite lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>%1 was not found.</source>
        <translation>%1 est introuvable.</translation>
    </message>
    <message>
        <source>%1 contains an invalid path.</source>
        <translation>%1 contient un chemin non valide.</translation>
    </message>
    <message>
        <source>%1 could not be opened because there are too many open files.</source>
        <translation>%1 n&apos;a pas pu être ouvert, car trop de fichiers sont ouverts.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>L&apos;accès à %1 a été refusé.</translation>
    </message>
    <message>
        <source>An invalid file handle was associated with %1.</source>
        <translation>Un descripteur de fichier non valide était associé à %1.</translation>
    </message>
    <message>
        <source>%1 could not be removed because it is the current directory.</source>
        <translation>%1 n&apos;a pas pu être supprimé, car c&apos;est le répertoire courant.</translation>
    </message>
    <message>
        <source>%1 could not be created because the directory is full.</source>
        <translation>%1 n&apos;a pas pu être créé, car le répertoire est plein.</translation>
    </message>
    <message>
        <source>Seek failed on %1</source>
        <translation>Échec du positionnement dans %1</translation>
    </message>
    <message>
        <source>A hardware I/O error was reported while accessing %1.</source>
        <translation>Une erreur matérielle d&apos;E/S a été signalée lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>A sharing violation occurred while accessing %1.</source>
        <translation>Une violation de partage s&apos;est produite lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>A locking violation occurred while accessing %1.</source>
        <translation>Une violation de verrouillage s&apos;est produite lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>Disk full while accessing %1.</source>
        <translation>Disque plein lors de l&apos;accès à %1.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Tentative d&apos;accès à %1 au-delà de sa fin.</translation>
    </message>
    <message>
        <source>an unnamed file</source>
        <translation>un fichier sans nom</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
    <message>
        <source>Internal application error.</source>
        <translation>Erreur interne de l&apos;application.</translation>
    </message>
    <message>
        <source>Command failed.</source>
        <translation>La commande a échoué.</translation>
    </message>
    <message>
        <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
        <translation>Les entrées du registre système ont été supprimées et le fichier INI (s&apos;il existait) a été effacé.</translation>
    </message>
    <message>
        <source>The settings file could not be removed.</source>
        <translation>Le fichier de paramètres n&apos;a pas pu être supprimé.</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>Impossible de créer un document vide.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2.</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés dans %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>%1 is not a regular file or folder; the settings are left alone (defaults are used and nothing is saved)</source>
        <translation>%1 n&apos;est ni un fichier ordinaire ni un dossier&#xa0;; les paramètres ne sont pas touchés (les valeurs par défaut s&apos;appliquent et rien n&apos;est enregistré)</translation>
    </message>
    <message>
        <source>the settings could not be saved to %1: %2</source>
        <translation>les paramètres n&apos;ont pas pu être enregistrés dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>print each FILE&apos;s digest (standard input when none or -) as md5sum, sha256sum ... print it, or in their --tag form; NAME is one of</source>
        <translation>affiche l&apos;empreinte de chaque FICHIER (l&apos;entrée standard si aucun n&apos;est donné ou -) comme md5sum, sha256sum ... l&apos;affichent, ou sous leur forme --tag&#xa0;; NOM est l&apos;un de</translation>
    </message>
    <message>
        <source>(the default),</source>
        <translation>(par défaut),</translation>
    </message>
    <message>
        <source>  Exit status of both: 0 when all went well, 1 otherwise.

Exit status: 0 when the program ran and ended normally or a switch did its job;
1 when start-up ended on a failure: FILE could not be opened (with or without
-p/-pt), or -Unregister could not remove the settings.
</source>
        <translation>  Code de retour des deux&#xa0;: 0 si tout s&apos;est bien passé, 1 sinon.

Code de retour&#xa0;: 0 quand le programme s&apos;est exécuté et terminé normalement ou qu&apos;une option
a fait son travail&#xa0;; 1 quand le démarrage a échoué&#xa0;: FICHIER n&apos;a pas pu être ouvert (avec ou
sans -p/-pt), ou -Unregister n&apos;a pas pu supprimer les paramètres.
</translation>
    </message>
    <message>
        <source>--check and --digest cannot be used together</source>
        <translation>--check et --digest ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>invalid number of threads: &apos;%1&apos;</source>
        <translation>nombre de threads non valide&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--threads %1 is more than %2 per CPU; using %3</source>
        <translation>--threads %1 dépasse %2 par processeur&#xa0;; %3 sont utilisés</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos; for %2</source>
        <translation>option non reconnue «&#xa0;%1&#xa0;» pour %2</translation>
    </message>
    <message>
        <source>invalid algorithm &apos;%1&apos; (one of %2)</source>
        <translation>algorithme non valide «&#xa0;%1&#xa0;» (au choix&#xa0;: %2)</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire épuisée</translation>
    </message>
    <message>
        <source>unexpected error</source>
        <translation>erreur inattendue</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>velmora: cannot open a display (%1); --check and --digest work without one</source>
        <translation>velmora: impossible d&apos;ouvrir un affichage (%1)&#xa0;; --check et --digest fonctionnent sans</translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY n&apos;est pas défini</translation>
    </message>
    <message>
        <source>no X server answers at %1</source>
        <translation>aucun serveur X ne répond sur %1</translation>
    </message>
    <message>
        <source>WAYLAND_DISPLAY is not set</source>
        <translation>WAYLAND_DISPLAY n&apos;est pas défini</translation>
    </message>
    <message>
        <source>no Wayland compositor answers at %1</source>
        <translation>aucun compositeur Wayland ne répond sur %1</translation>
    </message>
    <message>
        <source>DISPLAY and WAYLAND_DISPLAY are not set</source>
        <translation>ni DISPLAY ni WAYLAND_DISPLAY ne sont définis</translation>
    </message>
    <message>
        <source>Qt&apos;s Wayland plugin is not installed (package qt6-wayland)</source>
        <translation>le greffon Wayland de Qt n&apos;est pas installé (paquet qt6-wayland)</translation>
    </message>
    <message>
        <source>Check list</source>
        <translation>Liste de vérification</translation>
    </message>
    <message>
        <source>The files, their digests and whether each still matches its list</source>
        <translation>Les fichiers, leurs empreintes et si chacun correspond encore à sa liste</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Close message</source>
        <translation>Fermer le message</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Stops the run; the rows not reached stay unchecked</source>
        <translation>Arrête la vérification&#xa0;; les lignes non atteintes restent non vérifiées</translation>
    </message>
    <message>
        <source>(N bits, %1 to %2 in steps of 8),</source>
        <translation>(N bits, de %1 à %2 par pas de 8),</translation>
    </message>
    <message>
        <source>Passed: %1    Modified: %2</source>
        <translation>Intacts&#xa0;: %1    Modifiés&#xa0;: %2</translation>
    </message>
    <message>
        <source>Good signature from %1 (key %2).</source>
        <translation>Bonne signature de %1 (clé %2).</translation>
    </message>
    <message>
        <source>BAD signature: %1 was changed after it was signed. Do not trust its digests.</source>
        <translation>MAUVAISE signature&#xa0;: %1 a été modifié après sa signature. Ne vous fiez pas à ses empreintes.</translation>
    </message>
    <message>
        <source>Signed by key %1, which is not in your keyring.</source>
        <translation>Signé par la clé %1, qui n&apos;est pas dans votre trousseau.</translation>
    </message>
    <message>
        <source>The signature of %1 could not be checked: %2.</source>
        <translation>La signature de %1 n&apos;a pas pu être vérifiée&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Import Key…</source>
        <translation>Importer la clé…</translation>
    </message>
    <message>
        <source>OpenPGP keys (*.asc *.gpg *.key *.pgp)</source>
        <translation>Clés OpenPGP (*.asc *.gpg *.key *.pgp)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message numerus="yes">
        <source>Import these keys into your keyring?</source>
        <translation>
            <numerusform>Importer cette clé dans votre trousseau&#xa0;?</numerusform>
            <numerusform>Importer ces clés dans votre trousseau&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>Clé&#xa0;: %1</translation>
    </message>
    <message>
        <source>User id: %1</source>
        <translation>Identité&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 holds no OpenPGP key: %2.</source>
        <translation>%1 ne contient aucune clé OpenPGP&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The key in %1 could not be imported: %2.</source>
        <translation>La clé de %1 n&apos;a pas pu être importée&#xa0;: %2.</translation>
    </message>
    <message>
        <source>BAD signature</source>
        <translation>MAUVAISE signature</translation>
    </message>
    <message>
        <source>no signature</source>
        <translation>aucune signature</translation>
    </message>
    <message>
        <source>signed by key %1, which is not in the keyring</source>
        <translation>signé par la clé %1, qui n&apos;est pas dans le trousseau</translation>
    </message>
    <message>
        <source>the signature could not be checked: %1</source>
        <translation>la signature n&apos;a pas pu être vérifiée&#xa0;: %1</translation>
    </message>
    <message>
        <source>File Not Here</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>%1 matches the digest in %2.</source>
        <translation>%1 correspond à l&apos;empreinte de %2.</translation>
    </message>
    <message>
        <source>%1 does NOT match the digest in %2.</source>
        <translation>%1 ne correspond PAS à l&apos;empreinte de %2.</translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest matches %1.</source>
        <translation>L&apos;empreinte du presse-papiers correspond à %1.</translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest does NOT match %1.</source>
        <translation>L&apos;empreinte du presse-papiers ne correspond PAS à %1.</translation>
    </message>
    <message>
        <source>The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.</source>
        <translation>Le presse-papiers ne contient aucune empreinte&#xa0;: copiez ses chiffres hexadécimaux ou une ligne de somme de contrôle entière.</translation>
    </message>
    <message>
        <source>Select the file to compare with the clipboard&apos;s digest.</source>
        <translation>Sélectionnez le fichier à comparer à l&apos;empreinte du presse-papiers.</translation>
    </message>
    <message numerus="yes">
        <source>%n listed files are not here.</source>
        <translation>
            <numerusform>%n fichier listé est absent.</numerusform>
            <numerusform>%n fichiers listés sont absents.</numerusform>
        </translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here</source>
        <translation>Ignorer les fichiers absents</translation>
    </message>
    <message>
        <source>New File</source>
        <translation>Nouveau fichier</translation>
    </message>
    <message>
        <source>File Moved to %1</source>
        <translation>Fichier déplacé vers %1</translation>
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
        <translation>Utilisation&#xa0;: velmora [options] [FICHIER]

Calcule les empreintes MD5 de fichiers et vérifie des fichiers d&apos;après des listes MD5SUMS.
Le premier argument qui n&apos;est pas une option est ouvert (les suivants sont ignorés).
Les options commencent par - ou par / quand le mot est une option connue
(ainsi /home/moi/fichier est un fichier). Après --, chaque argument est un nom de fichier
(velmora -- -p ouvre un fichier nommé -p).

  -p FICHIER, -pt FICHIER     ouvrir FICHIER sans fenêtre (il rejoint les fichiers récents) et terminer
  -Register, -Regserver       terminer aussitôt&#xa0;; il n&apos;y a rien à enregistrer
  -Unregister, -Unregserver   supprimer le fichier de paramètres, confirmer (pas avec -Embedding), terminer
  -Embedding, -Automation     sans effet
  -dde                        sans effet&#xa0;: démarre comme sans option
  --list LISTE                démarrer avec la liste LISTE chargée comme par Fichier &gt; Ouvrir une liste MD5
                              (les mêmes messages en cas d&apos;échec&#xa0;; la fenêtre démarre alors vide)
  --help                      afficher cette ligne d&apos;utilisation et ce tableau, puis terminer (sans fenêtre ni paramètres)
  --version                   afficher velmora 1.1.0.1 et terminer (sans fenêtre ni paramètres)

Modes en ligne de commande (sans fenêtre, sans écran, sans paramètres&#xa0;; sortie comme celle de coreutils)&#xa0;:
  velmora --check [OPTION]... [LISTE]...
      vérifier les fichiers d&apos;après chaque LISTE (l&apos;entrée standard si aucune n&apos;est donnée ou -),
      comme md5sum -c, sha1sum -c ... b2sum -c le font pour une liste d&apos;un seul algorithme, et
      cksum -c pour une liste qui mêle les algorithmes&#xa0;; les noms sont cherchés depuis le dossier courant
        --quiet            n&apos;afficher aucune ligne OK
        --status           ne rien afficher&#xa0;; le code de retour indique le résultat
        --strict           faire échouer une liste qui contient des lignes mal formatées
        -w, --warn         avertir pour chaque ligne mal formatée
        --ignore-missing   passer les fichiers listés qui n&apos;existent pas
        --new-files        puis afficher NAME: NEW pour chaque fichier sous le dossier
                           de la liste que la liste ne nomme pas
        --require-signature  ne lire les fichiers que si la signature OpenPGP de chaque LISTE
                           (LISTE.gpg, LISTE.asc, LISTE.sig, ou signature en clair) est bonne
        --threads N        lire avec N threads (0&#xa0;: un par processeur)
  velmora --digest [--algorithm NOM] [--tag] [--threads N] [FICHIER]...
</translation>
    </message>
    <message>
        <source>not a regular file (devices and FIFOs are not read)</source>
        <translation>pas un fichier ordinaire (les périphériques et les FIFO ne sont pas lus)</translation>
    </message>
    <message>
        <source>%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files</source>
        <translation>%1 modifiés, %2 manquants ou illisibles, %3 nouveaux, %4 déplacés, sur %5 fichiers</translation>
    </message>
    <message>
        <source>The list names files across the whole system: %1 has more than %2 folders to look through for new files. Go on?</source>
        <translation>La liste nomme des fichiers de tout le système : %1 a plus de %2 dossiers à parcourir pour trouver de nouveaux fichiers. Continuer ?</translation>
    </message>
    <message>
        <source>%1 of the files have no digest yet (not checked, or unreadable) and will be left out of the list. Save anyway?</source>
        <translation>%1 des fichiers n&apos;ont pas encore d&apos;empreinte (non vérifiés ou illisibles) et seront omis de la liste. Enregistrer quand même ?</translation>
    </message>
    <message>
        <source>Find New Files compares a list&apos;s folder with the list: open a checksum list first.</source>
        <translation>« Trouver les nouveaux fichiers » compare le dossier d&apos;une liste avec la liste : ouvrez d&apos;abord une liste de sommes de contrôle.</translation>
    </message>
    <message>
        <source>cannot start the window program %1: %2</source>
        <translation>impossible de lancer le programme de fenêtre %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message numerus="yes">
        <source>All %n files passed</source>
        <translation>
            <numerusform>%n fichier vérifié&#xa0;: il est intact</numerusform>
            <numerusform>Les %n fichiers sont intacts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 modified, %2 missing or unreadable, of %n files</source>
        <translation>
            <numerusform>%1 modifié(s), %2 manquant(s) ou illisible(s), sur %n fichier</numerusform>
            <numerusform>%1 modifié(s), %2 manquant(s) ou illisible(s), sur %n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Show Problems Only</source>
        <translation>Afficher seulement les problèmes</translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Verify MD5</source>
        <translation>MD5 attendue</translation>
    </message>
    <message>
        <source>Verify %1</source>
        <translation>%1 attendue</translation>
    </message>
    <message>
        <source>Digest</source>
        <translation>Empreinte</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Copier	Ctrl+C</translation>
    </message>
    <message>
        <source>Copy &amp;Digest</source>
        <translation>Copier l&apos;&amp;empreinte</translation>
    </message>
    <message>
        <source>Copy &amp;Path</source>
        <translation>Copier le c&amp;hemin</translation>
    </message>
    <message>
        <source>&amp;Algorithm</source>
        <translation>&amp;Algorithme</translation>
    </message>
    <message>
        <source>Digest new files with %1</source>
        <translation>Calculer l&apos;empreinte des nouveaux fichiers avec %1</translation>
    </message>
    <message numerus="yes">
        <source>%n lines of the list are not checksum lines and were skipped</source>
        <translation>
            <numerusform>%n ligne de la liste n&apos;est pas une ligne de somme de contrôle et a été ignorée</numerusform>
            <numerusform>%n lignes de la liste ne sont pas des lignes de somme de contrôle et ont été ignorées</numerusform>
        </translation>
    </message>
    <message>
        <source>File Number %1</source>
        <translation>Fichiers&#xa0;: %1</translation>
    </message>
    <message>
        <source>Passed Files  %1</source>
        <translation>Intacts&#xa0;: %1</translation>
    </message>
    <message>
        <source>Modify Files %1</source>
        <translation>Modifiés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Files: %1 of %2</source>
        <translation>Fichiers&#xa0;: %1 sur %2</translation>
    </message>
    <message>
        <source>Lines read: %1</source>
        <translation>Lignes lues&#xa0;: %1</translation>
    </message>
    <message>
        <source>Files found: %1</source>
        <translation>Fichiers trouvés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Bytes: %1</source>
        <translation>Octets&#xa0;: %1</translation>
    </message>
    <message>
        <source>Bytes: %1 of %2</source>
        <translation>Octets&#xa0;: %1 sur %2</translation>
    </message>
    <message>
        <source>Bytes: %1 of at least %2</source>
        <translation>Octets&#xa0;: %1 sur au moins %2</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Environ %1 min %2 s restantes</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Environ %1 s restantes</translation>
    </message>
</context>
</TS>
