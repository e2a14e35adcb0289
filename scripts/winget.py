#!/usr/bin/env python3
"""winget.py SETUP URL OUT: writes winget's version, default locale (de-DE)
and installer manifests for the installer SETUP, published under URL, into
OUT, from project.conf and the AppStream summary, through a YAML library
(which quotes what needs quoting)."""
import hashlib
import os
import shlex
import sys
import xml.etree.ElementTree as ElementTree

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = "1.6.0"


def identity():
    """project.conf's NAME="VALUE" settings, read as the shell reads them."""
    settings = {}
    with open(os.path.join(ROOT, "project.conf"), encoding="utf-8") as f:
        for word in shlex.split(f.read(), comments=True):
            name, _, value = word.partition("=")
            settings[name] = value
    return settings


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest().upper()


def manifests(setup, url):
    me = identity()
    metainfo = ElementTree.parse(os.path.join(ROOT, "data", "org.rechner.Rechner.metainfo.xml.in"))
    head = {"PackageIdentifier": me["RECHNER_WINGET_ID"], "PackageVersion": me["RECHNER_VERSION"]}
    tail = {"ManifestVersion": SCHEMA}
    returns = [("RECHNER_SETUP_RUNNING", "packageInUse"),
               ("RECHNER_SETUP_INSTALLER_RUNNING", "installInProgress"),
               ("RECHNER_SETUP_FOLDER_REFUSED", "invalidParameter")]
    return {
        "version": head | {"DefaultLocale": "de-DE", "ManifestType": "version"} | tail,
        "defaultLocale": head | {
            "PackageLocale": "de-DE",
            "Publisher": me["RECHNER_PUBLISHER"],
            "PackageName": "Rechner",
            "PackageUrl": me["RECHNER_HOMEPAGE"],
            "License": "GPL-3.0-or-later",
            "LicenseUrl": "https://www.gnu.org/licenses/gpl-3.0.html",
            "ShortDescription": metainfo.findtext("summary"),
            "Moniker": "rechner",
            "Tags": ["taschenrechner", "rechner"],
            "ManifestType": "defaultLocale"} | tail,
        "installer": head | {
            "MinimumOSVersion": "10.0.0.0",
            "InstallerType": "nullsoft",
            "InstallerLocale": "de-DE",
            "Scope": "machine",
            "ElevationRequirement": "elevationRequired",
            "UpgradeBehavior": "install",
            "ProductCode": me["RECHNER_PRODUCT_CODE"],
            "ExpectedReturnCodes": [{"InstallerReturnCode": int(me[name]), "ReturnResponse": response}
                                    for name, response in returns],
            "Installers": [{"Architecture": "x64",
                            "InstallerUrl": f"{url}/{os.path.basename(setup)}",
                            "InstallerSha256": sha256(setup)}],
            "ManifestType": "installer"} | tail,
    }


def write(setup, url, out):
    os.makedirs(out, exist_ok=True)
    suffixes = {"version": "", "defaultLocale": ".locale.de-DE", "installer": ".installer"}
    for kind, manifest in manifests(setup, url.rstrip("/")).items():
        path = os.path.join(out, f"{manifest['PackageIdentifier']}{suffixes[kind]}.yaml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"# Made by scripts/release.sh for Rechner {manifest['PackageVersion']}.\n"
                    f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{SCHEMA}.schema.json\n")
            yaml.safe_dump(manifest, f, allow_unicode=True, sort_keys=False)
        print(f"winget: {path}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: winget.py SETUP URL OUT")
    write(*sys.argv[1:])
